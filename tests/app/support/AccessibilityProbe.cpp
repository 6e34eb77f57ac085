#include "tests/app/support/AccessibilityProbe.h"

#include <QAccessibleInterface>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QObject>
#include <QTest>

namespace lumenta::test {
namespace {

AccessibilityProbe* current = nullptr;
constexpr int kDeepest = 64;

QString describe(QAccessibleInterface* iface) {
    return iface->text(QAccessible::Name) + QStringLiteral(" (") +
           QString::fromLatin1(iface->object() ? iface->object()->metaObject()->className() : "no object") +
           QStringLiteral(")");
}

}  // namespace

AccessibilityProbe::AccessibilityProbe() {
    current = this;
    previous_ = QAccessible::installUpdateHandler(&AccessibilityProbe::handle);
    QAccessible::setActive(true);
    // A desktop bridge turns on once it has reached the accessibility bus.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    const QDeadlineTimer deadline(3000);
    while (!QAccessible::isActive() && !deadline.hasExpired()) QTest::qWait(20);
}

AccessibilityProbe::~AccessibilityProbe() {
    QAccessible::installUpdateHandler(previous_);
    QAccessible::setActive(false);
    current = nullptr;
}

void AccessibilityProbe::handle(QAccessibleEvent* event) {
    if (current) current->answer(event);
}

void AccessibilityProbe::answer(QAccessibleEvent* event) {
    ++events;
    heard.emplace_back(event->type(), event->object());
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface || !iface->isValid()) return;
    touch(iface);
    // The bridge names the source and its parent by path (children-changed,
    // state-changed), which hands out ids for the whole chain.
    int depth = 0;
    for (QAccessibleInterface* parent = iface->parent(); parent && depth < kDeepest; parent = parent->parent(), ++depth)
        touch(parent);
}

void AccessibilityProbe::touch(QAccessibleInterface* iface) {
    seen_.insert(QAccessible::uniqueId(iface));
    (void)iface->text(QAccessible::Name);
    (void)iface->text(QAccessible::Description);
    (void)iface->role();
    (void)iface->state();
    (void)iface->childCount();
}

void AccessibilityProbe::walk(QObject* root) {
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(root)) visit(iface, 0);
}

void AccessibilityProbe::visit(QAccessibleInterface* iface, int depth) {
    if (!iface->isValid() || depth > kDeepest) return;
    touch(iface);
    (void)iface->rect();
    if (auto* actions = iface->actionInterface()) (void)actions->actionNames();
    const int count = iface->childCount();
    for (int index = 0; index < count; ++index) {
        QAccessibleInterface* child = iface->child(index);
        if (!child) {
            problems.push_back(QStringLiteral("missing child %1 of %2").arg(index).arg(describe(iface)));
            continue;
        }
        if (!child->isValid()) {
            problems.push_back(QStringLiteral("invalid child %1 of %2").arg(index).arg(describe(iface)));
            continue;
        }
        if (iface->indexOfChild(child) != index)
            problems.push_back(QStringLiteral("child %1 of %2 reports index %3")
                                   .arg(index)
                                   .arg(describe(iface))
                                   .arg(iface->indexOfChild(child)));
        QAccessibleInterface* parent = child->parent();
        if (!parent || parent->object() != iface->object())
            problems.push_back(QStringLiteral("child %1 of %2 names another parent").arg(describe(child), describe(iface)));
        visit(child, depth + 1);
    }
}

void AccessibilityProbe::revisit() {
    for (auto it = seen_.begin(); it != seen_.end();) {
        QAccessibleInterface* iface = QAccessible::accessibleInterface(*it);
        if (!iface) {
            it = seen_.erase(it);
            continue;
        }
        if (iface->isValid()) {
            touch(iface);
            if (QAccessibleInterface* parent = iface->parent()) {
                (void)QAccessible::uniqueId(parent);
                (void)parent->indexOfChild(iface);
            }
            if (QObject* object = iface->object()) (void)QAccessible::queryAccessibleInterface(object);
        }
        ++it;
    }
}

}  // namespace lumenta::test
