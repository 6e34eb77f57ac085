// Every text the main window exposes, on every page, answers a reader's
// questions of its pieces at once (Qt 6.4's own answers spin for ever at the
// end of a text for words and sentences): its pickers and its text fields,
// found by walking the accessibility tree as a client does. Each question is
// asked under a watchdog that ends the program naming it if it hangs.

#include "LumentaApp/Kit/MenuPicker.h"
#include "tests/app/kit/TextQuestionChecks.h"
#include "tests/app/support/MainWindowRig.h"

#include <QAccessible>
#include <QLineEdit>

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

using namespace test;

// The interfaces with a text under `iface`, as a client walking the tree
// finds them.
void collectTexts(QAccessibleInterface* iface, int depth, std::vector<QAccessibleInterface*>& found) {
    if (!iface || depth > 64) return;
    if (iface->textInterface()) found.push_back(iface);
    for (int index = 0; index < iface->childCount(); ++index) collectTexts(iface->child(index), depth + 1, found);
}

TEST(TextQuestionsWindow, EveryTextOnEveryPageAnswers) {
    QuestionWatchdog watchdog;
    MainWindowRig window({StoreHarness::builtInDisplay(), StoreHarness::external("ext")});
    std::set<std::string> kinds;
    bool metPresetName = false;
    for (const SidebarItem& item : window.sidebarItems()) {
        window.select(item);
        // The Presets page's name field holding a name, as in a reader's report.
        auto* presetName = window.view->findChild<QLineEdit*>(QStringLiteral("presetName"));
        if (presetName) presetName->setText(QStringLiteral("Home office"));
        // Each page's texts once (a page's widgets go with it).
        std::set<QObject*> asked;
        std::vector<QAccessibleInterface*> texts;
        collectTexts(QAccessible::queryAccessibleInterface(window.view.get()), 0, texts);
        for (QAccessibleInterface* iface : texts) {
            QObject* object = iface->object();
            if (!object || !asked.insert(object).second) continue;
            const std::string who = std::string(object->metaObject()->className()) + " " +
                                    object->objectName().toStdString();
            if (qobject_cast<MenuPicker*>(object)) kinds.insert("picker");
            if (qobject_cast<QLineEdit*>(object)) kinds.insert("field");
            checkAllQuestions(who.c_str(), iface->textInterface(), watchdog);
            // The caret's offset, at the end of the text as a reader leaves it.
            if (auto* field = qobject_cast<QLineEdit*>(object)) {
                field->end(false);
                watchdog.asking(question(who.c_str(), Side::at, kWord, -2));
                const int length = static_cast<int>(field->text().size());
                int start = -7;
                int end = -7;
                iface->textInterface()->textAtOffset(-2, kWord, &start, &end);
                EXPECT_EQ(end, length) << who;
            }
        }
        if (presetName) {
            metPresetName = true;
            EXPECT_TRUE(asked.count(presetName)) << "the Presets page's name field is not reached by the walk";
        }
    }
    // The walk met both kinds, the Presets page's name field among them.
    EXPECT_EQ(kinds, (std::set<std::string>{"field", "picker"}));
    EXPECT_TRUE(metPresetName);
}

}  // namespace
}  // namespace lumenta
