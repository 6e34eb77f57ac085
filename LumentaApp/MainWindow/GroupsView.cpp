#include "LumentaApp/MainWindow/GroupsView.h"

#include "DisplayCore/Support/TextRules.h"
#include "LumentaApp/Kit/FormSection.h"
#include "LumentaApp/Kit/GroupedForm.h"
#include "LumentaApp/Kit/Switch.h"
#include "LumentaApp/Kit/WidgetRetirement.h"
#include "LumentaApp/MainWindow/FormRows.h"
#include "LumentaApp/MainWindow/GroupSection.h"
#include "LumentaApp/State/AppStore.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lumenta {

GroupsView::GroupsView(AppStore& store, QWidget* parent) : QWidget(parent), store_(store) {
    setObjectName("groups");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    form_ = new GroupedForm(this);
    column->addWidget(form_);
    newGroup_ = form_->addSection(QStringLiteral("New Group"));
    newGroup_->setFootnote(QStringLiteral("Groups change the software dimming of all their connected displays at once."));
    name_ = new QLineEdit;
    name_->setObjectName("groupName");
    name_->setPlaceholderText(QStringLiteral("Group name"));
    create_ = new QPushButton(QStringLiteral("Create Group"));
    create_->setObjectName("createGroup");

    connect(name_, &QLineEdit::textChanged, this, [this] { create_->setEnabled(canCreate()); });
    connect(create_, &QPushButton::clicked, this, &GroupsView::create);
    connect(&store_, &AppStore::displaysChanged, this, &GroupsView::refresh);
    connect(&store_, &AppStore::preferencesChanged, this, &GroupsView::refresh);
    refresh();
}

bool GroupsView::canCreate() const { return !TextRules::isBlank(name_->text().toStdString()) && !selected_.empty(); }

void GroupsView::create() {
    if (!canCreate()) return;
    const std::vector<std::string> ids(selected_.begin(), selected_.end());
    if (!store_.saveGroup(name_->text().toStdString(), ids)) return;
    // The cleared form turns Create Group off: its focus goes back to the name,
    // ready for the next group, not on to whatever comes next in the window.
    if (create_->hasFocus()) name_->setFocus(Qt::OtherFocusReason);
    name_->clear();
    selected_.clear();
    refresh();
}

void GroupsView::refresh() {
    refreshChoices();
    refreshGroups();
    create_->setEnabled(canCreate());
}

void GroupsView::refreshChoices() {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& display : store_.displays()) keys.emplace_back(display.id, store_.shownName(display));
    if (!createRow_ || keys != choiceKeys_) {
        // The rows follow the display list: one switch per display, then Create Group.
        // The name field and the button outlive the rows that hold them.
        name_->setParent(this);
        create_->setParent(this);
        newGroup_->clearRows();
        newGroup_->addRow(FormRows::labelled(QStringLiteral("Name"), name_));
        choices_.clear();
        for (const auto& [id, shown] : keys) {
            auto* toggle = new Switch;
            toggle->setObjectName(QStringLiteral("member:") + QString::fromStdString(id));
            newGroup_->addRow(FormRows::labelled(QString::fromStdString(shown), toggle));
            connect(toggle, &Switch::toggled, this, [this, id](bool on) {
                if (on) selected_.insert(id);
                else selected_.erase(id);
                create_->setEnabled(canCreate());
            });
            choices_[id] = toggle;
        }
        createRow_ = new QWidget;
        auto* line = new QHBoxLayout(createRow_);
        line->setContentsMargins(0, 0, 0, 0);
        line->addStretch(1);
        line->addWidget(create_);
        newGroup_->addRow(createRow_);
        name_->show();
        create_->show();
        choiceKeys_ = std::move(keys);
    }
    // A display that left the list leaves the selection too.
    std::erase_if(selected_, [this](const std::string& id) { return !choices_.contains(id); });
    for (const auto& [id, toggle] : choices_) {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(selected_.contains(id));
    }
}

void GroupsView::refreshGroups() {
    const auto& groups = store_.preferences().groups;
    std::vector<std::pair<std::string, GroupSection*>> kept;
    for (const auto& group : groups) {
        const std::string id = group.id.uuidString();
        GroupSection* section = nullptr;
        for (auto& [knownID, known] : sections_) {
            if (knownID == id && known) {
                section = known;
                known = nullptr;
                break;
            }
        }
        if (section) {
            if (!(section->group() == group)) section->setGroup(group);
        } else {
            section = new GroupSection(store_, group);
        }
        kept.emplace_back(id, section);
    }
    for (auto& [id, gone] : sections_) {
        if (!gone) continue;
        form_->layout()->removeWidget(gone);
        retireWidget(gone);
    }
    // Placed in stored order under the new-group section; the same order is left alone.
    std::vector<QWidget*> before;
    for (int index = 0; index < form_->layout()->count(); ++index)
        if (auto* section = qobject_cast<GroupSection*>(form_->layout()->itemAt(index)->widget())) before.push_back(section);
    std::vector<QWidget*> after;
    for (auto& [id, section] : kept) after.push_back(section);
    if (before != after) {
        for (auto& [id, section] : kept) form_->layout()->removeWidget(section);
        for (auto& [id, section] : kept) form_->addWidget(section);
    }
    sections_ = std::move(kept);
}

}  // namespace lumenta
