#include "LumentaApp/QtPlatform/Announcer.h"

#include <QAccessible>
#include <QAccessibleEvent>

namespace lumenta {

Announcer::Announcer(QWidget* host) { setHost(host); }

void Announcer::setHost(QWidget* host) {
    if (element_) element_->deleteLater();
    element_ = nullptr;
    if (!host) return;
    // An element of no size: present for assistive technology, invisible on screen.
    element_ = new QWidget(host);
    element_->setObjectName(QStringLiteral("announcement"));
    element_->setGeometry(0, 0, 0, 0);
    element_->setFocusPolicy(Qt::NoFocus);
    // Hidden until it has something to say: an unnamed element would be read
    // out as an empty panel.
    element_->hide();
}

void Announcer::announce(const QString& text) {
    if (!element_ || text.isEmpty()) return;
    element_->setAccessibleName(text);
    element_->show();
    QAccessibleEvent alert(element_.data(), QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

}  // namespace lumenta
