/*
 * Shows a collapsible list of technical facts about one display. The first row, a disclosure
 * button, lasts as long as the section; rebuild clears every row after it and, when expanded, adds
 * one LabeledRow per label and value from rows() plus one caption per capability note. update and
 * setExpanded rebuild only when the display or the expanded state actually changed.
 */
#include "LumentaApp/DisplayPage/DetailsSection.h"

#include "LumentaApp/DisplayPage/LabeledRow.h"
#include "LumentaApp/DisplayPage/PageText.h"
#include "LumentaApp/Kit/Caption.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/Look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

#include <charconv>
#include <cmath>

namespace lumenta {
namespace {

// Upper-case hexadecimal, at least four digits, whatever the locale.
QString hex4(uint32_t value) {
    // Sixteen characters hold any 32-bit value in hex. to_chars writes lower case, which is then
    // upper-cased: 0x5e3 gives "0x05E3" and 0x1a2b3 gives "0x1A2B3".
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, 16);
    QString text = QString::fromLatin1(digits, static_cast<int>(result.ptr - digits)).toUpper();
    while (text.size() < 4) text.prepend(QLatin1Char('0'));
    return QStringLiteral("0x") + text;
}

QString wholeDegrees(double rotation) {
    // Truncates toward zero: 89.9 gives "89°" and -0.5 gives "0°". Non-finite values and
    // magnitudes over 1e15 also show "0°", keeping the int64 cast in range.
    const double truncated = std::trunc(rotation);
    if (!std::isfinite(truncated) || std::fabs(truncated) > 1e15) return QStringLiteral("0°");
    return QString::number(static_cast<int64_t>(truncated)) + QStringLiteral("°");
}

}  // namespace

DetailsSection::DetailsSection(const Display& display, QWidget* parent) : FormSection({}, parent), display_(display) {
    setObjectName("detailsSection");
    // The disclosure heads the rows for the section's whole life: the rows
    // below it come and go with the display, and the focus stays on it.
    disclosure_ = new QToolButton;
    disclosure_->setObjectName("technicalDetails");
    disclosure_->setText(QStringLiteral("Technical details"));
    disclosure_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    disclosure_->setAutoRaise(true);
    disclosure_->setCheckable(true);
    disclosure_->setAccessibleName(QStringLiteral("Technical details"));
    connect(disclosure_, &QToolButton::toggled, this, &DetailsSection::setExpanded);
    auto* holder = new QWidget;
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(disclosure_);
    line->addStretch(1);
    addRow(holder);
    rebuild();
}

std::vector<std::pair<QString, QString>> DetailsSection::rows(const Display& display) {
    std::vector<std::pair<QString, QString>> rows;
    // The resolution, render, refresh and depth rows appear only when the display has a current
    // mode.
    if (const auto& mode = display.currentMode) {
        rows.emplace_back(QStringLiteral("Resolution"), QStringLiteral("%1 × %2%3")
                                                            .arg(mode->width)
                                                            .arg(mode->height)
                                                            .arg(mode->isHiDPI() ? QStringLiteral(" (HiDPI)") : QString()));
        rows.emplace_back(QStringLiteral("Render pixels"), QStringLiteral("%1 × %2").arg(mode->pixelWidth).arg(mode->pixelHeight));
        rows.emplace_back(QStringLiteral("Refresh rate"), PageText::refreshTitle(*mode));
        if (mode->bitsPerComponent)
            rows.emplace_back(QStringLiteral("Color depth"), QStringLiteral("%1 bits per component").arg(*mode->bitsPerComponent));
    }
    // Rotation, position and HDR are listed only for an enabled display.
    if (display.isEnabled) {
        rows.emplace_back(QStringLiteral("Rotation"), wholeDegrees(display.rotation));
        rows.emplace_back(QStringLiteral("Position"), QStringLiteral("%1, %2").arg(display.origin.x).arg(display.origin.y));
        if (display.hdr != HDRStatus::unsupported)
            rows.emplace_back(QStringLiteral("HDR"), display.hdr == HDRStatus::on ? QStringLiteral("On") : QStringLiteral("Off"));
    }
    rows.emplace_back(QStringLiteral("Vendor / product"), hex4(display.vendorID) + QStringLiteral(" / ") + hex4(display.modelID));
    // A serial number of 0 shows as "Not reported".
    rows.emplace_back(QStringLiteral("Serial number"), display.serialNumber == 0 ? QStringLiteral("Not reported")
                                                                                 : QString::number(display.serialNumber));
    rows.emplace_back(QStringLiteral("Identifier"), QString::fromStdString(display.id));
    return rows;
}

void DetailsSection::update(const Display& display) {
    if (display == display_) return;
    display_ = display;
    rebuild();
}

void DetailsSection::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    rebuild();
}

void DetailsSection::rebuild() {
    // Row 0, the disclosure holder, is kept.
    clearRowsAfter(1);
    {
        // Blocked so setting the check state doesn't call setExpanded back.
        const QSignalBlocker blocker(disclosure_);
        disclosure_->setChecked(expanded_);
    }
    const Qt::ArrowType arrow = expanded_ ? Qt::DownArrow : Qt::RightArrow;
    // The arrow is set only when it changes.
    if (disclosure_->arrowType() != arrow) disclosure_->setArrowType(arrow);
    if (!expanded_) return;
    for (const auto& [label, value] : rows(display_)) {
        auto* row = new LabeledRow(label);
        auto* text = new QLabel(value);
        // Each value gets a name from its label, such as "detail:Serial number".
        text->setObjectName(QStringLiteral("detail:%1").arg(label));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Only the identifier is shown in a monospace caption font.
        if (label == QStringLiteral("Identifier")) {
            QFont font = Look::font(Look::TextStyle::caption);
            font.setStyleHint(QFont::Monospace);
            font.setFamily(QStringLiteral("monospace"));
            text->setFont(font);
        }
        row->addControl(text);
        addRow(row);
    }
    // Notes come after the detail rows and appear only while the section is expanded.
    for (const std::string& note : display_.capabilities.notes) addRow(new Caption(QString::fromStdString(note)));
}

}  // namespace lumenta
