#include "LumentaApp/MainWindow/GroupSection.h"

#include "LumentaApp/Kit/KitAccessibility.h"
#include "LumentaApp/Kit/FormSection.h"
#include "LumentaApp/Kit/CommittingSlider.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/GlyphButton.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/ValueWidth.h"
#include "LumentaApp/MainWindow/ConfirmDialog.h"
#include "LumentaApp/MainWindow/FormRows.h"
#include "LumentaApp/MainWindow/ToneLabel.h"
#include "LumentaApp/State/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lumenta {
namespace {

constexpr int kSliderRowMinimumWidth = 240;

QString percentText(double value) {
    const double clamped = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 1.0;
    return QString::number(static_cast<qlonglong>(std::lround(clamped * 100))) + QStringLiteral("%");
}

}  // namespace

GroupSection::GroupSection(AppStore& store, DisplayGroup group, QWidget* parent)
    : QWidget(parent), store_(store), group_(std::move(group)) {
    const QString id = QString::fromStdString(group_.id.uuidString());
    setObjectName(QStringLiteral("group:") + id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(metrics::kFormHeaderGap);

    auto* header = new QWidget(this);
    auto* headLine = new QHBoxLayout(header);
    headLine->setContentsMargins(0, 0, 0, 0);
    // The group's name on one line, cut with "…" before it pushes the count and trash away.
    name_ = new ElidedLabel({}, header);
    name_->setObjectName("groupTitle");
    KitAccessibility::markHeading(name_);
    name_->setMaximumLines(1);
    name_->setTextFont(Look::font(Look::TextStyle::body, QFont::DemiBold));
    FormRows::letShrink(name_);
    headLine->addWidget(name_, 1);
    count_ = new ToneLabel({}, header);
    count_->setObjectName("connectedCount");
    count_->setTone(Look::Tone::secondary);
    headLine->addWidget(count_);
    trash_ = new GlyphButton(QStringLiteral("trash"), header);
    trash_->setObjectName("deleteGroup");
    trash_->setToolTip(QStringLiteral("Delete group"));
    headLine->addWidget(trash_);
    column->addWidget(header);

    auto* section = new FormSection({}, this);
    auto* label = new QWidget;
    auto* texts = new QVBoxLayout(label);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(1);
    texts->addWidget(new QLabel(QStringLiteral("Software dimming")));
    // Members' names wrap anywhere and stop at two lines: long names never widen the row.
    members_ = new ElidedLabel;
    members_->setObjectName("members");
    members_->setTone(Look::Tone::secondary);
    members_->setMaximumLines(2);
    FormRows::letShrink(members_);
    texts->addWidget(members_);

    auto* controls = new QWidget;
    controls->setMinimumWidth(kSliderRowMinimumWidth);
    auto* line = new QHBoxLayout(controls);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    slider_ = new CommittingSlider(store_.queue(), controls);
    slider_->setObjectName("groupSlider");
    slider_->setOrientation(Qt::Horizontal);
    line->addWidget(slider_, 1);
    percent_ = new ToneLabel({}, controls);
    percent_->setObjectName("percent");
    percent_->setTone(Look::Tone::secondary);
    ValueWidth::hold(percent_, ValueWidth::widestPercent());
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(percent_);
    sliderRow_ = FormRows::row(label, controls);
    sliderRow_->setObjectName("dimmingRow");
    section->addRow(sliderRow_);
    column->addWidget(section);

    connect(trash_, &QAbstractButton::clicked, this, &GroupSection::confirmDelete);
    connect(slider_, &CommittingSlider::valueEdited, this, [this](double value) {
        value_ = value;
        percent_->setText(percentText(value_));
    });
    connect(slider_, &CommittingSlider::commit, this, &GroupSection::commit);
    connect(&store_, &AppStore::displaysChanged, this, &GroupSection::refresh);
    connect(&store_, &AppStore::preferencesChanged, this, &GroupSection::refresh);
    connect(&store_, &AppStore::pendingChanged, this, &GroupSection::refresh);
    refresh();
}

void GroupSection::setGroup(DisplayGroup group) {
    group_ = std::move(group);
    refresh();
}

std::vector<Display> GroupSection::connected() const {
    std::vector<Display> members;
    for (auto& display : store_.connectedDisplays())
        if (std::ranges::find(group_.displayIDs, display.id) != group_.displayIDs.end()) members.push_back(display);
    return members;
}

std::vector<Display> GroupSection::dimmable() const {
    std::vector<Display> members = connected();
    std::erase_if(members, [](const Display& display) { return !display.capabilities.softwareDimming; });
    return members;
}

double GroupSection::currentLevel() const {
    const auto members = dimmable();
    return members.empty() ? 1.0 : members.front().softwareBrightness;
}

void GroupSection::setValue(double value) {
    value_ = value;
    const QSignalBlocker blocker(slider_);
    slider_->setDoubleValue(value_);
    percent_->setText(percentText(slider_->isEditing() ? slider_->doubleValue() : value_));
}

void GroupSection::refresh() {
    const QString name = QString::fromStdString(group_.name);
    name_->setText(name);
    if (trash_->accessibleName() != QStringLiteral("Delete ") + name) trash_->setAccessibleName(QStringLiteral("Delete ") + name);
    if (slider_->accessibleName() != name + QStringLiteral(" software dimming"))
        slider_->setAccessibleName(name + QStringLiteral(" software dimming"));

    const auto members = connected();
    count_->setText(QStringLiteral("%1 of %2 connected")
                        .arg(static_cast<qlonglong>(members.size()))
                        .arg(static_cast<qlonglong>(group_.displayIDs.size())));
    QStringList names;
    for (const auto& display : members) names << QString::fromStdString(store_.shownName(display));
    members_->setText(names.isEmpty() ? QStringLiteral("No members connected") : names.join(QStringLiteral(", ")));

    slider_->setRange(store_.brightnessFloor(), 1.0);
    const double level = currentLevel();
    slider_->setCommittedValue(level);
    // The slider follows the members' dimming when it changes, and starts at it.
    std::vector<double> levels;
    for (const auto& display : members) levels.push_back(display.softwareBrightness);
    if (levels_ != levels) {
        levels_ = levels;
        setValue(level);
    } else {
        setValue(value_);
    }
    sliderRow_->setEnabled(!dimmable().empty() && !store_.hasPendingChange());
}

void GroupSection::commit(double level) {
    // The level the percentage shows: two decimals, as the display page and the panel send.
    level = std::round(level * 100) / 100;
    std::vector<std::string> ids;
    for (const auto& display : dimmable()) ids.push_back(display.id);
    store_.brightness(level, ids);
    // Shows the level really applied, also when the command changed nothing.
    setValue(currentLevel());
}

void GroupSection::confirmDelete() {
    const QString name = QString::fromStdString(group_.name);
    const Uuid id = group_.id;
    openConfirmDialog(this, QStringLiteral("deleteGroupDialog"), QStringLiteral("Delete “") + name + QStringLiteral("”?"),
                      QStringLiteral("Displays keep their current dimming."), QStringLiteral("Delete Group"), [this, id] {
                          store_.editPreferences([&](Preferences& library) {
                              std::erase_if(library.groups,
                                            [&](const DisplayGroup& candidate) { return candidate.id == id; });
                          });
                      });
}

}  // namespace lumenta
