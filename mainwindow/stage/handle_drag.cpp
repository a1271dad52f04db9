#include "mainwindow/stage/handle_drag.h"

void DragHandle(StageContext& /*c*/, int /*x*/, int /*y*/, int /*keys*/) {}
