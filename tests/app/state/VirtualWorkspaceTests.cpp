#include "DisplayCore/Persistence/VirtualDisplayStore.h"
#include "DisplayCore/Support/DataFolder.h"
#include "LumentaApp/State/VirtualWorkspace.h"
#include "tests/app/support/SimulatedDesk.h"
#include "tests/support/TempFolder.h"

#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

VirtualDisplayDefinition definition(uint32_t serial, bool atLaunch = false, std::string name = "Virtual") {
    return VirtualDisplayDefinition{.id = Uuid::random(), .name = std::move(name), .serialNumber = serial,
                                    .hiDPI = true, .pixelsPerInch = 110,
                                    .modes = {{.width = 1920, .height = 1080, .refreshRate = 60}},
                                    .connectAtLaunch = atLaunch};
}

class VirtualWorkspaceTest : public ::testing::Test {
protected:
    std::unique_ptr<VirtualWorkspace> open(bool simulated = false) {
        return std::make_unique<VirtualWorkspace>(
            simulated, folder.path(), std::make_unique<VirtualDisplayController>(desk.platform.virtualDisplayClasses));
    }
    void saveCatalog(const std::vector<VirtualDisplayDefinition>& definitions) {
        VirtualDisplayStore{.url = virtualDisplaysFile(folder.path())}.save({.definitions = definitions});
    }
    size_t liveDisplays() const {
        size_t live = 0;
        for (const auto& record : desk.mac->virtualDisplays()) live += record.released ? 0 : 1;
        return live;
    }

    test::SimulatedDesk desk{"desk.json"};
    test::TempFolder folder;
};

TEST_F(VirtualWorkspaceTest, NoFileStartsEmptyAndTheFirstAddCreatesIt) {
    auto workspace = open();
    EXPECT_THAT(workspace->catalog().definitions, IsEmpty());
    EXPECT_EQ(workspace->error(), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(virtualDisplaysFile(folder.path())));
    const auto first = definition(7);
    workspace->add(first);
    EXPECT_THAT(workspace->catalog().definitions, ElementsAre(first));
    EXPECT_THAT(VirtualDisplayStore{.url = virtualDisplaysFile(folder.path())}.load().definitions, ElementsAre(first));

    // A repeated serial number is refused by the catalog's rule.
    workspace->add(definition(7));
    EXPECT_EQ(workspace->error(),
              "Virtual display settings require version 1, at most 16 definitions, and unique IDs and serials.");
    EXPECT_THAT(workspace->catalog().definitions, ElementsAre(first));
}

TEST_F(VirtualWorkspaceTest, LaunchDefinitionsAreConnectedOutsideDemoModeOnly) {
    const auto a = definition(1, true);
    const auto b = definition(2, true);
    const auto c = definition(3, false);
    saveCatalog({a, b, c});
    {
        auto demo = open(true);
        EXPECT_THAT(demo->connected(), IsEmpty());
        EXPECT_EQ(liveDisplays(), 0u);
        demo->toggle(c);
        EXPECT_TRUE(demo->connected().contains(c.id));
        EXPECT_EQ(liveDisplays(), 0u) << "demo mode creates nothing";
        demo->toggle(c);
        EXPECT_THAT(demo->connected(), IsEmpty());
    }
    auto workspace = open();
    EXPECT_EQ(workspace->connected(), (VirtualWorkspace::IDSet{a.id, b.id}));
    EXPECT_EQ(liveDisplays(), 2u);
    EXPECT_EQ(workspace->error(), std::nullopt);
}

TEST_F(VirtualWorkspaceTest, LaunchFailuresAreSortedOnePerLine) {
    saveCatalog({definition(1, true), definition(2, true)});
    desk.mac->inject(Fault{.call = "CGVirtualDisplay.initWithDescriptor:", .refuse = true, .times = 1});
    desk.mac->inject(Fault{.call = "CGVirtualDisplay.applySettings:", .exceptionName = "NSRangeException"});
    auto workspace = open();
    ASSERT_TRUE(workspace->error());
    const std::string text = *workspace->error();
    const size_t newline = text.find('\n');
    ASSERT_NE(newline, std::string::npos) << text;
    const std::string first = text.substr(0, newline);
    const std::string second = text.substr(newline + 1);
    EXPECT_NE(first, second);
    EXPECT_LT(first, second);
    EXPECT_EQ(second.find('\n'), std::string::npos);
    EXPECT_THAT(workspace->connected(), IsEmpty());
}

TEST_F(VirtualWorkspaceTest, AnUnreadableCatalogRefusesEveryChangeAndKeepsTheFile) {
    const std::string bytes = R"({ "schemaVersion" : 2, "definitions" : [] })";
    test::writeFileBytes(virtualDisplaysFile(folder.path()), bytes);
    auto workspace = open();
    EXPECT_TRUE(workspace->loadFailed());
    EXPECT_EQ(workspace->error(),
              "Virtual display settings require version 1, at most 16 definitions, and unique IDs and serials.");
    workspace->add(definition(1));
    EXPECT_EQ(workspace->error(), VirtualWorkspace::kUnreadableMessage);
    EXPECT_THAT(workspace->catalog().definitions, IsEmpty());
    EXPECT_EQ(test::readFileBytes(virtualDisplaysFile(folder.path())), bytes);
}

TEST_F(VirtualWorkspaceTest, RemovingAConnectedDefinitionWaitsUntilItIsDisconnected) {
    const auto a = definition(1);
    saveCatalog({a});
    auto workspace = open();
    workspace->toggle(a);
    ASSERT_TRUE(workspace->connected().contains(a.id));
    EXPECT_EQ(liveDisplays(), 1u);
    workspace->remove(a);
    EXPECT_THAT(workspace->catalog().definitions, ElementsAre(a));
    EXPECT_EQ(workspace->error(), std::nullopt) << "silently refused";
    workspace->toggle(a);
    EXPECT_THAT(workspace->connected(), IsEmpty());
    workspace->remove(a);
    EXPECT_THAT(workspace->catalog().definitions, IsEmpty());
}

TEST_F(VirtualWorkspaceTest, AFailedConnectionShowsItsMessageUntilReplaced) {
    const auto a = definition(1);
    auto workspace = open();
    desk.mac->inject(Fault{.call = "CGVirtualDisplay.initWithDescriptor:", .refuse = true, .times = 1});
    workspace->toggle(a);
    ASSERT_TRUE(workspace->error());
    EXPECT_THAT(workspace->connected(), IsEmpty());
    const std::string failure = *workspace->error();
    workspace->toggle(a);
    EXPECT_TRUE(workspace->connected().contains(a.id));
    EXPECT_EQ(workspace->error(), failure) << "a success does not clear the error";
}

TEST_F(VirtualWorkspaceTest, OnlyChangesArePublished) {
    const auto a = definition(1);
    saveCatalog({a});
    auto workspace = open(true);
    QSignalSpy catalog(workspace.get(), &VirtualWorkspace::catalogChanged);
    QSignalSpy connected(workspace.get(), &VirtualWorkspace::connectedChanged);
    QSignalSpy error(workspace.get(), &VirtualWorkspace::errorChanged);

    workspace->save(workspace->catalog());
    workspace->setConnected({});
    workspace->setError(std::nullopt);
    workspace->setConnectAtLaunch(false, a);
    EXPECT_EQ(catalog.count() + connected.count() + error.count(), 0);

    for (int i = 0; i < 2; ++i) {
        workspace->setConnectAtLaunch(true, a);
        workspace->setConnected({a.id});
        workspace->setError(std::string("Could not connect."));
    }
    EXPECT_EQ(catalog.count(), 1);
    EXPECT_EQ(connected.count(), 1);
    EXPECT_EQ(error.count(), 1);
}

TEST_F(VirtualWorkspaceTest, TheLaunchFlagChangesOnlyDefinitionsInTheCatalog) {
    const auto a = definition(1);
    saveCatalog({a});
    auto workspace = open();
    workspace->setConnectAtLaunch(true, definition(9));
    EXPECT_FALSE(workspace->catalog().definitions[0].connectAtLaunch);
    workspace->setConnectAtLaunch(true, a);
    EXPECT_TRUE(workspace->catalog().definitions[0].connectAtLaunch);
    EXPECT_TRUE(VirtualDisplayStore{.url = virtualDisplaysFile(folder.path())}.load().definitions[0].connectAtLaunch);
}

}  // namespace
}  // namespace lumenta
