#include "LumentaApp/MainWindow/DiagnosticsView.h"

#include "LumentaApp/Kit/FormSection.h"
#include "LumentaApp/Kit/GroupedForm.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/MainWindow/FormRows.h"
#include "LumentaApp/MainWindow/WrappingText.h"
#include "LumentaApp/MainWindow/ToneLabel.h"
#include "LumentaApp/State/AppStore.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumenta {
namespace {

QFont monospacedCaption() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFont caption = Look::font(Look::TextStyle::caption);
    if (caption.pixelSize() > 0) font.setPixelSize(caption.pixelSize());
    else if (caption.pointSizeF() > 0) font.setPointSizeF(caption.pointSizeF());
    return font;
}

}  // namespace

DiagnosticsView::DiagnosticsView(AppStore& store, QWidget* parent) : QWidget(parent), store_(store) {
    setObjectName("diagnostics");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    form_ = new GroupedForm(this);
    column->addWidget(form_);

    auto* report = form_->addSection();
    auto* exportReport = new QPushButton(QStringLiteral("Export…"));
    exportReport->setObjectName("exportDiagnostics");
    report->addRow(FormRows::row(
        FormRows::twoLineLabel(QStringLiteral("Display report"),
                               QStringLiteral("A JSON snapshot of identities, modes, positions, and capabilities. It "
                                              "includes serial numbers; review it before sharing.")),
        exportReport));
    activity_ = new FormSection(QStringLiteral("Activity"));
    activity_->setObjectName("activity");

    connect(exportReport, &QPushButton::clicked, this, [this] { store_.exportDiagnostics(); });
    connect(&store_, &AppStore::displaysChanged, this, &DiagnosticsView::refreshDisplays);
    connect(&store_, &AppStore::preferencesChanged, this, &DiagnosticsView::refreshDisplays);
    connect(&store_, &AppStore::eventsChanged, this, &DiagnosticsView::refreshActivity);
    refresh();
}

QString DiagnosticsView::serialText(uint32_t serial) {
    return serial == 0 ? QStringLiteral("Not reported") : QString::number(serial);
}

void DiagnosticsView::refresh() {
    refreshDisplays();
    refreshActivity();
}

void DiagnosticsView::refreshDisplays() {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& display : store_.displays()) keys.emplace_back(display.id, store_.shownName(display));
    if (built_ && keys == shownKeys_ && shownDisplays_ == store_.displays()) return;
    built_ = true;
    for (auto* section : displaySections_) section->deleteLater();
    displaySections_.clear();
    form_->layout()->removeWidget(activity_);
    for (const auto& display : store_.displays()) {
        auto* section = new FormSection(QString::fromStdString(store_.shownName(display)));
        const QString id = QString::fromStdString(display.id);
        section->setObjectName(QStringLiteral("facts:") + id);
        auto* identifier = FormRows::fact(QStringLiteral("Identifier"), id, QStringLiteral("identifier"));
        identifier->findChild<QLabel*>("identifier")->setFont(monospacedCaption());
        section->addRow(identifier);
        section->addRow(FormRows::fact(QStringLiteral("System ID"), QString::number(display.systemID),
                                       QStringLiteral("systemID")));
        section->addRow(
            FormRows::fact(QStringLiteral("Serial number"), serialText(display.serialNumber), QStringLiteral("serial")));
        section->addRow(FormRows::fact(QStringLiteral("Available modes"),
                                       QString::number(static_cast<qulonglong>(display.modes.size())),
                                       QStringLiteral("modeCount")));
        section->addRow(FormRows::fact(QStringLiteral("Origin"),
                                       QStringLiteral("%1, %2")
                                           .arg(static_cast<qlonglong>(display.origin.x))
                                           .arg(static_cast<qlonglong>(display.origin.y)),
                                       QStringLiteral("origin")));
        for (const auto& note : display.capabilities.notes) {
            auto* caption = new ToneLabel(QString::fromStdString(note));
            caption->setObjectName("note");
            caption->setFont(Look::font(Look::TextStyle::caption));
            caption->setTone(Look::Tone::secondary);
            caption->setWordWrap(true);
            caption->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            section->addRow(caption);
        }
        form_->addWidget(section);
        displaySections_.push_back(section);
    }
    form_->addWidget(activity_);
    shownKeys_ = std::move(keys);
    shownDisplays_ = store_.displays();
}

void DiagnosticsView::refreshActivity() {
    // The same lines again leave the list alone.
    const auto& events = store_.events();
    if (activityBuilt_ && events == shownEvents_) return;
    activityBuilt_ = true;
    shownEvents_ = events;
    activity_->clearRows();
    if (events.empty()) {
        auto* none = new ToneLabel(QStringLiteral("No recent activity."));
        none->setObjectName("noActivity");
        none->setTone(Look::Tone::secondary);
        activity_->addRow(none);
        return;
    }
    for (const auto& event : events) {
        auto* line = new WrappingText(QString::fromStdString(event));
        line->setObjectName("activityLine");
        line->setFont(monospacedCaption());
        activity_->addRow(line);
    }
}

}  // namespace lumenta
