#include "LumentaApp/Snapshots/WindowOrder.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace lumenta::test {
namespace {

// Only the windows of this test, in the order the list gives them.
std::vector<QWidget*> among(const std::vector<QWidget*>& windows, const std::vector<QWidget*>& mine) {
    std::vector<QWidget*> result;
    std::copy_if(windows.begin(), windows.end(), std::back_inserter(result),
                 [&](QWidget* each) { return std::find(mine.begin(), mine.end(), each) != mine.end(); });
    return result;
}

TEST(WindowOrder, KeepsTheOrderWindowsCameInAndDropsClosedOnes) {
    QWidget before;  // made before the order was kept: after the noted ones
    WindowOrder order;
    auto first = std::make_unique<QWidget>();
    first->setObjectName("first");
    QWidget second;
    second.setObjectName("second");
    QWidget child(&second);
    // The later window is shown first; the order stays that of their first events.
    second.show();
    first->show();
    EXPECT_EQ(among(order.windows(), {&before, first.get(), &second, &child}),
              (std::vector<QWidget*>{first.get(), &second, &before}));

    first.reset();
    EXPECT_EQ(among(order.windows(), {&before, &second}), (std::vector<QWidget*>{&second, &before}));
}

}  // namespace
}  // namespace lumenta::test
