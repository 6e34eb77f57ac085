/*
 * Builds one display's arrangement section: an optional menu bar row, a position row read as "edge
 * of display" with a Move button, and a mirror row. The anchor and mirror pickers hold indexes
 * into the parallel id lists anchorIDs_ and mirrorIDs_, which update rebuilds from the store's
 * connected displays. Picks go to stored state or to the store and then re-run update. display_ is
 * a copy that update replaces, and move asks the store to place it, announcing the result only
 * when the origin actually changed.
 */
#include "LumentaApp/DisplayPage/ArrangementSection.h"

#include "DisplayCore/Geometry/Arrangement.h"
#include "LumentaApp/DisplayPage/LabeledRow.h"
#include "LumentaApp/DisplayPage/PageText.h"
#include "LumentaApp/Kit/CapsuleButton.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/QtPlatform/Announcer.h"
#include "LumentaApp/State/AppStore.h"

#include <QFontMetrics>
#include <QPointer>

#include <algorithm>

namespace lumenta {
namespace {

// Where a display moved beside another, as a sentence says it.
QString besideWords(ArrangementEdge edge) {
    // The switch covers the four edges; the empty return covers any other value.
    switch (edge) {
        case ArrangementEdge::left: return QStringLiteral("to the left of");
        case ArrangementEdge::right: return QStringLiteral("to the right of");
        case ArrangementEdge::above: return QStringLiteral("above");
        case ArrangementEdge::below: return QStringLiteral("below");
    }
    return {};
}

}  // namespace

ArrangementSection::~ArrangementSection() = default;

ArrangementSection::ArrangementSection(AppStore& store, const Display& display, const QString& title,
                                       const QString& footnote, bool offersMenuBar, QWidget* parent)
    : FormSection(title, parent),
      store_(store),
      announcer_(std::make_shared<Announcer>(this)),
      display_(display),
      offersMenuBar_(offersMenuBar) {
    setObjectName("arrangementSection");
    setFootnote(footnote);
    // Without the menu bar row its three pointers stay null, and update tests menuBarRow_ before
    // touching them.
    if (offersMenuBar) {
        menuBarRow_ = new LabeledRow(QStringLiteral("Menu bar"));
        setAsMain_ = new CapsuleButton(QStringLiteral("Set as Main"));
        setAsMain_->setObjectName("menuBarSetAsMain");
        connect(setAsMain_, &QAbstractButton::clicked, this, [this] { store_.makeMain(display_); });
        menuBarRow_->addControl(setAsMain_);
        onThisDisplay_ = new ElidedLabel(QStringLiteral("On this display"));
        onThisDisplay_->setObjectName("menuBarHere");
        onThisDisplay_->setTone(Look::Tone::secondary);
        onThisDisplay_->setMaximumLines(1);
        // The minimum width is the text's advance plus 4 pixels, so the one line keeps its full
        // text.
        onThisDisplay_->setMinimumWidth(QFontMetrics(onThisDisplay_->font()).horizontalAdvance(onThisDisplay_->text()) + 4);
        menuBarRow_->addControl(onThisDisplay_);
        addRow(menuBarRow_);
    }
    positionRow_ = new LabeledRow(QStringLiteral("Position"));
    edgePicker_ = new MenuPicker;
    edgePicker_->setObjectName("edge");
    edgePicker_->setAccessibleName(QStringLiteral("Edge"));
    for (ArrangementEdge edge : kAllArrangementEdges) edgePicker_->addItem(QString::fromUtf8(rawValue(edge).data()));
    edgePicker_->setSelectedIndex(1);
    // An out-of-range index is ignored; the edge is only read again when move runs, so no update
    // is needed.
    connect(edgePicker_, &MenuPicker::picked, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(kAllArrangementEdges.size()))
            edge_ = kAllArrangementEdges[static_cast<size_t>(index)];
    });
    auto* of = new ElidedLabel(QStringLiteral("of"));
    // A word of the row's phrase, at the size of its title and its pickers.
    of->setTextFont(positionRow_->titleLabel()->font());
    of->setTone(Look::Tone::secondary);
    of->setMaximumLines(1);
    anchorPicker_ = new MenuPicker;
    anchorPicker_->setObjectName("referenceDisplay");
    anchorPicker_->setAccessibleName(QStringLiteral("Reference display"));
    connect(anchorPicker_, &MenuPicker::picked, this, [this](int index) {
        // The anchor is stored and update re-runs, so the picker shows the stored choice.
        if (index >= 0 && index < static_cast<int>(anchorIDs_.size())) anchorID_ = anchorIDs_[static_cast<size_t>(index)];
        update(display_);
    });
    // Read as one phrase: "Position", "of", the display.
    anchorPicker_->setTitleLabels({positionRow_->titleLabel(), of});
    move_ = new CapsuleButton(QStringLiteral("Move"));
    move_->setObjectName("move");
    connect(move_, &QAbstractButton::clicked, this, &ArrangementSection::move);
    positionRow_->addControl(edgePicker_);
    positionRow_->addControl(of);
    positionRow_->addControl(anchorPicker_);
    positionRow_->addControl(move_);
    addRow(positionRow_);

    auto* mirrorRow = new LabeledRow(QStringLiteral("Mirror"));
    mirror_ = new MenuPicker;
    mirror_->setObjectName("mirror");
    mirror_->setAccessibleName(QStringLiteral("Mirror"));
    connect(mirror_, &MenuPicker::picked, this, [this](int index) {
        // Index 0 is "Off" with an empty id that matches no display, so source stays empty and the
        // store is told to stop mirroring.
        if (index < 0 || index >= static_cast<int>(mirrorIDs_.size())) return;
        const std::string& id = mirrorIDs_[static_cast<size_t>(index)];
        std::optional<Display> source;
        for (const Display& other : others())
            if (other.id == id) source = other;
        store_.mirror(display_, source);
        update(display_);
    });
    mirrorRow->addControl(mirror_);
    addRow(mirrorRow);

    const auto first = anchors();
    // The first anchor starts chosen; update keeps it while it stays in the list.
    anchorID_ = first.empty() ? std::string() : first.front().id;
    update(display);
}

std::vector<Display> ArrangementSection::others() const {
    std::vector<Display> result;
    // Every connected display except this one, matched by id.
    for (Display& display : store_.connectedDisplays())
        if (display.id != display_.id) result.push_back(std::move(display));
    return result;
}

std::vector<Display> ArrangementSection::anchors() const {
    std::vector<Display> result;
    // Displays that mirror another are left out, so only displays with their own place can be
    // picked as anchors.
    for (Display& display : others())
        if (!display.mirrorSourceID) result.push_back(std::move(display));
    return result;
}

void ArrangementSection::update(const Display& display) {
    display_ = display;
    // The whole section is disabled while the store has a pending change.
    setEnabled(!store_.hasPendingChange());
    const bool mirrors = display.mirrorSourceID.has_value();
    if (menuBarRow_) {
        onThisDisplay_->setVisible(display.isMain);
        setAsMain_->setVisible(!display.isMain);
        // A mirroring display can be neither made main nor moved.
        setAsMain_->setEnabled(!mirrors);
    }
    positionRow_->setEnabled(!mirrors);

    const auto anchorList = anchors();
    std::vector<std::string> ids;
    for (const Display& anchor : anchorList) ids.push_back(anchor.id);
    // The anchor is reset only when the list changed and no longer holds it: with anchors A and B
    // and B chosen, losing B makes A the anchor; an empty list gives an empty id.
    if (ids != anchorIDs_ && std::find(ids.begin(), ids.end(), anchorID_) == ids.end())
        anchorID_ = ids.empty() ? std::string() : ids.front();
    anchorIDs_ = ids;
    {
        QStringList names;
        for (const Display& anchor : anchorList) names << PageText::shownName(store_, anchor);
        anchorPicker_->setEntries(names);
        const auto at = std::find(ids.begin(), ids.end(), anchorID_);
        // -1 shows no selection when the anchor id is empty.
        anchorPicker_->setSelectedIndex(at == ids.end() ? -1 : static_cast<int>(at - ids.begin()));
    }
    // Move needs an anchor.
    move_->setEnabled(!anchorID_.empty());

    bool isMirrorSource = false;
    // Slot 0 is the empty id paired with "Off", so a display that mirrors nothing (value_or gives
    // an empty string) shows "Off".
    mirrorIDs_ = {std::string()};
    {
        QStringList names{QStringLiteral("Off")};
        for (const Display& other : others()) {
            // Checked before the skip below: a display mirroring this one marks it as a source,
            // even though that display is not offered as a choice.
            if (other.mirrorSourceID == display.id) isMirrorSource = true;
            if (other.mirrorSourceID) continue;
            names << PageText::shownName(store_, other);
            mirrorIDs_.push_back(other.id);
        }
        mirror_->setEntries(names);
        const std::string value = display.mirrorSourceID.value_or(std::string());
        const auto at = std::find(mirrorIDs_.begin(), mirrorIDs_.end(), value);
        mirror_->setSelectedIndex(at == mirrorIDs_.end() ? -1 : static_cast<int>(at - mirrorIDs_.begin()));
    }
    // A source of mirroring can't itself mirror another display.
    mirror_->setEnabled(!isMirrorSource);
    const QString tip =
        isMirrorSource ? QStringLiteral("Other displays mirror this one; it can’t mirror another display.") : QString();
    // The tip is set only when it changes.
    if (mirror_->toolTip() != tip) mirror_->setToolTip(tip);
}

void ArrangementSection::move() {
    const auto anchorList = anchors();
    const auto anchor = std::find_if(anchorList.begin(), anchorList.end(),
                                     [this](const Display& candidate) { return candidate.id == anchorID_; });
    // An anchor gone since the last update leaves the move undone.
    if (anchor == anchorList.end()) return;
    const auto size = display_.logicalSize();
    const auto bounds = anchor->bounds();
    // Without this display's logical size or the anchor's bounds no origin can be computed.
    if (!size || !bounds) return;
    // The sentence is built before the store call, because that call's signals can refresh or
    // delete this section.
    const QString words = QStringLiteral("Moved %1 %2 %3.")
                              .arg(PageText::shownName(store_, display_), besideWords(edge_),
                                   PageText::shownName(store_, *anchor));
    const DisplayOrigin before = display_.origin;
    // The page can retire this section while the store handles the move, so a deleted section
    // returns without touching its members.
    const QPointer<ArrangementSection> alive(this);
    store_.place(display_, Arrangement::origin(*size, *bounds, edge_));
    if (!alive) return;
    // A refused move leaves the display where it was (the store reports why).
    const auto& now = store_.displays();
    // The origin is read from the store's current list, not from display_, which may or may not
    // have been refreshed during the move.
    const auto moved = std::find_if(now.begin(), now.end(), [this](const Display& d) { return d.id == display_.id; });
    // Announced only when the origin differs from before and an announcer is set; setAnnouncer may
    // pass null.
    if (moved != now.end() && moved->origin != before && announcer_) announcer_->announce(words);
}

void ArrangementSection::setAnnouncer(std::shared_ptr<Announcer> announcer) { announcer_ = std::move(announcer); }

}  // namespace lumenta
