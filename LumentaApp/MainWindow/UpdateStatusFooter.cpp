#include "LumentaApp/MainWindow/UpdateStatusFooter.h"

#include "DisplayCore/Support/UpdateCheckAge.h"
#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Spinner.h"
#include "LumentaApp/Kit/SymbolPainter.h"
#include "LumentaApp/Kit/SymbolView.h"
#include "LumentaApp/MainWindow/MainWindowLook.h"
#include "LumentaApp/MainWindow/ToneLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumenta {
namespace {

using Kind = AppUpdater::Status::Kind;

const QString kStandardHelp = QStringLiteral("Lumenta checks for updates every 6 hours and installs them when you quit.");

}  // namespace

UpdateStatusFooter::UpdateStatusFooter(AppUpdater& updater, MainQueue& queue, QWidget* parent)
    : QWidget(parent), updater_(updater), queue_(queue) {
    setObjectName("updateStatusFooter");
    auto* outer = new QVBoxLayout(this);
    // The card's own padding inside, the margin around it outside.
    outer->setContentsMargins(20, 20, 20, 20);
    outer->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    icon_ = new SymbolView({}, 16, this);
    icon_->setObjectName("updateIcon");
    header->addWidget(icon_);
    texts_ = new QWidget(this);
    texts_->setObjectName("updateTexts");
    auto* column = new QVBoxLayout(texts_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    title_ = new ToneLabel({}, texts_);
    title_->setObjectName("updateTitle");
    title_->setFont(Look::font(Look::TextStyle::caption, QFont::DemiBold));
    subtitle_ = new ToneLabel({}, texts_);
    subtitle_->setObjectName("updateSubtitle");
    subtitle_->setFont(Look::font(Look::TextStyle::caption2));
    subtitle_->setTone(Look::Tone::secondary);
    // The sidebar may be narrower than a line: the texts wrap rather than be cut.
    title_->setWordWrap(true);
    subtitle_->setWordWrap(true);
    column->addWidget(title_);
    column->addWidget(subtitle_);
    header->addWidget(texts_, 1);
    header->addSpacing(4);
    check_ = new QToolButton(this);
    check_->setObjectName("checkForUpdates");
    check_->setAutoRaise(true);
    check_->setToolTip(QStringLiteral("Check for updates now"));
    check_->setAccessibleName(QStringLiteral("Check for updates"));
    header->addWidget(check_);
    spinner_ = new Spinner(this);
    spinner_->setObjectName("updateProgress");
    header->addWidget(spinner_);
    outer->addLayout(header);
    restart_ = new QPushButton(QStringLiteral("Restart to Update"), this);
    restart_->setObjectName("restartToUpdate");
    restart_->setCursor(Qt::PointingHandCursor);
    outer->addWidget(restart_);

    connect(check_, &QToolButton::clicked, this, [this] {
        // The updater refuses without a service and while an update is ready.
        updater_.checkFromUpdateCard();
    });
    connect(restart_, &QPushButton::clicked, this, [this] {
        if (const auto& install = updater_.installNow()) install();
    });
    connect(&updater_, &AppUpdater::statusChanged, this, &UpdateStatusFooter::refresh);
    refresh();
}

UpdateStatusFooter::~UpdateStatusFooter() { tick_.cancel(); }

Date UpdateStatusFooter::now() const { return std::chrono::time_point_cast<std::chrono::microseconds>(queue_.now()); }

bool UpdateStatusFooter::showsAge() const {
    const auto& status = updater_.status();
    return updater_.controller() && status.kind == Kind::idle && status.lastChecked.has_value();
}

void UpdateStatusFooter::followAge() {
    const bool wanted = isVisible() && showsAge();
    if (wanted == ticking_) return;
    ticking_ = wanted;
    if (wanted) {
        scheduleTick();
    } else {
        tick_.cancel();
    }
}

void UpdateStatusFooter::scheduleTick() {
    // At the start of the next whole minute of the queue's clock.
    using namespace std::chrono;
    const auto since = duration_cast<microseconds>(queue_.now().time_since_epoch()) % minutes(1);
    const double wait = duration<double>(minutes(1) - since).count();
    tick_ = queue_.after(wait, this, [this] {
        // The refresh asks for the next minute when the age still shows.
        ticking_ = false;
        refresh();
    });
}

void UpdateStatusFooter::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The age may have moved on while the card was hidden.
    refresh();
}

void UpdateStatusFooter::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    followAge();
}

QString UpdateStatusFooter::icon() const {
    switch (updater_.status().kind) {
    case Kind::downloading: return QStringLiteral("arrow.down.circle");
    case Kind::ready: return QStringLiteral("arrow.down.circle.fill");
    case Kind::failed: return QStringLiteral("exclamationmark.triangle");
    case Kind::idle:
    case Kind::checking: break;
    }
    return updater_.controller() ? QStringLiteral("checkmark.circle") : QStringLiteral("info.circle");
}

QColor UpdateStatusFooter::iconColour() const {
    switch (updater_.status().kind) {
    case Kind::downloading:
    case Kind::ready: return Brand::accent(palette());
    case Kind::failed: return MainWindowLook::orange();
    case Kind::idle:
    case Kind::checking: break;
    }
    return Look::tone(palette(), Look::Tone::secondary);
}

QString UpdateStatusFooter::title() const {
    const auto& status = updater_.status();
    switch (status.kind) {
    case Kind::downloading: return QStringLiteral("Downloading %1…").arg(status.text);
    case Kind::ready: return QStringLiteral("Update %1 ready").arg(status.text);
    case Kind::idle:
    case Kind::failed:
    case Kind::checking: break;
    }
    return QStringLiteral("Lumenta ") + updater_.currentVersion();
}

QString UpdateStatusFooter::subtitle(Date now) const {
    if (!updater_.controller()) return QStringLiteral("Updates are off in this build");
    const auto& status = updater_.status();
    switch (status.kind) {
    case Kind::idle:
        if (!status.lastChecked) return QStringLiteral("Up to date");
        return QStringLiteral("Up to date · ") +
               QString::fromStdString(UpdateCheckAge::text(*status.lastChecked, now));
    case Kind::downloading: return QStringLiteral("You’re on ") + updater_.currentVersion();
    case Kind::ready: return QStringLiteral("Or installs when you quit");
    case Kind::failed: return QStringLiteral("Couldn’t check");
    case Kind::checking: return QStringLiteral("Checking…");
    }
    return {};
}

bool UpdateStatusFooter::isReady() const { return updater_.status().kind == Kind::ready; }

void UpdateStatusFooter::refresh() {
    const auto& status = updater_.status();
    icon_->setSymbol(icon());
    title_->setText(title());
    subtitle_->setText(subtitle(now()));
    texts_->setToolTip(status.kind == Kind::failed ? status.text : kStandardHelp);
    const bool busy = status.kind == Kind::checking || status.kind == Kind::downloading;
    const bool hasControl = updater_.controller() != nullptr && !isReady();
    check_->setVisible(hasControl && !busy);
    spinner_->setVisible(hasControl && busy);
    restart_->setVisible(isReady());
    if (isReady()) {
        restart_->setToolTip(
            QStringLiteral("Quit, install %1, and reopen. Display changes you kept are undone, as on any quit.")
                .arg(status.text));
        restart_->setAccessibleName(QStringLiteral("Restart to update to ") + status.text);
    }
    // The card's own drawing changes only with its fill; the texts and the
    // symbol repaint themselves when they change.
    if (paintedReady_ != isReady()) update();
    applyLook();
    followAge();
}

void UpdateStatusFooter::applyLook() {
    icon_->setColour(iconColour());
    if (!check_->isHidden())
        SymbolPainter::setIcon(*check_, "arrow.clockwise", Look::tone(palette(), Look::Tone::secondary), 14);
    if (!restart_->isHidden()) MainWindowLook::makeProminent(restart_);
}

void UpdateStatusFooter::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyLook();
}

void UpdateStatusFooter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(10, 10, -10, -10);
    paintedReady_ = isReady();
    const QColor fill = paintedReady_ ? Look::faded(Brand::accent(palette()), 0.14) : Look::primary(palette(), 0.05);
    painter.fillPath(Look::rounded(card, 10), fill);
}

}  // namespace lumenta
