#include "LumentaApp/Kit/WidgetRetirement.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// A button that removes itself from its own clicked signal, as a list row does
// when its action clears the list: Qt and an assistive client still read the
// button after the handler returns, so it must outlive the signal.
TEST(WidgetRetirement, AWidgetRetiredInItsOwnSignalLeavesAtOnceAndIsDeletedLater) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QPointer<QPushButton> button = new QPushButton(QStringLiteral("Remove"), &window);
    button->setObjectName(QStringLiteral("remove"));
    layout->addWidget(button);
    window.show();

    QAccessibleInterface* held = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(held, nullptr);
    QObject::connect(button, &QPushButton::clicked, button, [&] { retireWidget(button); });
    button->click();

    // Out of the window now, yet still alive for whoever holds it.
    ASSERT_FALSE(button.isNull());
    EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("remove")), nullptr);
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(held->text(QAccessible::Name), QStringLiteral("Remove"));

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.isNull());
}

}  // namespace
}  // namespace lumenta
