/*
 * Defines DesignerState's constructor and destructor as defaults, so members take their header
 * values.
 */
#include "document/designer_state.h"

DesignerState::DesignerState() = default;
DesignerState::~DesignerState() = default;
