// The background-shape list of the export window: items follow the live elements by their
// exact identifiers.

#include "export_fixture.h"

#include "document/elements/element_slots.h"
#include "tools/export/background_shapes.h"

TEST(BackgroundShapes, ItemsFollowTheLiveElementsByExactId) {
    ExportFixture f;
    ElementRecord& red = f.state.Element(1);
    QStringList items;
    FillBackgroundShapeList(f.state, items);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], QStringLiteral("无"));
    EXPECT_EQ(items[1], QStringLiteral("rect ") + QString::number(red.Id));
    EXPECT_EQ(BackgroundShapeId(items[1]), red.Id);
    EXPECT_EQ(BackgroundShapeId(items[0]), 0);

    // An item whose id merely ends with or contains the element's id is not the element's item.
    const int id = red.Id;
    items = {QStringLiteral("无"), QStringLiteral("other ") + QString::number(id) + QStringLiteral("1"),
             QStringLiteral("x 1") + QString::number(id)};
    FillBackgroundShapeList(f.state, items);
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[3], QStringLiteral("rect ") + QString::number(id));

    // A released element loses its item at the next drop-down; the others stay.
    items = {QStringLiteral("无")};
    FillBackgroundShapeList(f.state, items);
    ReleaseElementSlot(f.state, 2);
    FillBackgroundShapeList(f.state, items);
    EXPECT_EQ(items, (QStringList{QStringLiteral("无"), QStringLiteral("rect ") + QString::number(id)}));
}
