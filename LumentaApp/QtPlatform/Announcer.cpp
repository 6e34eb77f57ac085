#include "LumentaApp/QtPlatform/Announcer.h"

#include "LumentaApp/Kit/KitAccessibility.h"
#include "LumentaApp/Kit/WidgetRetirement.h"

namespace lumenta {

Announcer::Announcer(QWidget* host) { setHost(host); }

// The element goes with its speaker, as a child goes with its window.
Announcer::~Announcer() { delete element_.data(); }

void Announcer::setHost(QWidget* host) {
    retireElement();
    host_ = host;
}

void Announcer::retireElement() {
    retireWidget(element_.data());
    element_ = nullptr;
}

void Announcer::announce(const QString& text) {
    if (!host_ || text.isEmpty()) return;
    if (!element_) {
        // An element of no size: present for assistive technology, invisible on
        // screen. Made when there is something to say: an unnamed element would
        // be read out as an empty panel.
        element_ = new QWidget(host_);
        element_->setObjectName(QStringLiteral("announcement"));
        element_->setGeometry(0, 0, 0, 0);
        element_->setAttribute(Qt::WA_TransparentForMouseEvents);
        element_->hide();
        KitAccessibility::markAnnouncement(element_.data());
    }
    // Readers speak a notification as it becomes showing: a standing one goes
    // first, so the new words are spoken too.
    element_->hide();
    if (element_->accessibleName() != text) element_->setAccessibleName(text);
    element_->show();
}

void Announcer::revise(const QString& text) {
    if (!element_ || text.isEmpty() || element_->accessibleName() == text) return;
    element_->setAccessibleName(text);
}

void Announcer::withdraw() { retireElement(); }

}  // namespace lumenta
