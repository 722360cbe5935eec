// A page knows its mode: the install's and the uninstall's pages that share a number are
// different pages, and no integer stands for a page.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "platform/never_destroyed.hpp"
#include "state/state.hpp"
#include "test_state.hpp"

using namespace state;

static_assert(!std::is_convertible_v<int, page> && !std::is_constructible_v<page, int>,
              "a number alone does not say which mode's page it is");
static_assert(!std::is_convertible_v<page, int>, "a page is compared as a page, never as its number");
static_assert(!std::is_convertible_v<installPage, uninstallPage> && !std::is_convertible_v<uninstallPage, installPage>);

TEST(Page, TheModesPagesThatShareANumberDiffer) {
    const std::pair<installPage, uninstallPage> sameNumber[] = {
        {stWelcome, stConfirm}, {stFolder, stRemoving}, {stInstalling, stRemoved}};
    for (const auto& [i, u] : sameNumber) {
        EXPECT_EQ(page(i).number(), page(u).number()) << i << " " << u;
        EXPECT_NE(page(i), page(u)) << i << " " << u;
        EXPECT_FALSE(page(i).ofUninstall());
        EXPECT_TRUE(page(u).ofUninstall());
        EXPECT_EQ(i, asInstallPage(i));
        EXPECT_EQ(std::nullopt, asInstallPage(u)) << u;
    }
    EXPECT_EQ(page(stRemoving), page(uninstallPage::stRemoving));
    EXPECT_NE(page(stFolder), page(stDone));
}

// The record outlives main: threads that nobody joins may report to it while the process ends,
// so its storage never runs its destructor, and it is in place before any code runs.
namespace {
int destroyed = 0;
struct counted {
    int n = 7;
    ~counted() { ++destroyed; }
};
constinit platform::neverDestroyed<state::WizardState> record;   // as main keeps it
}   // namespace

TEST(WizardRecord, StorageIsBuiltBeforeAnyCodeAndNeverDestroyed) {
    {
        platform::neverDestroyed<counted> c;
        EXPECT_EQ(7, c.value.n);
    }
    EXPECT_EQ(0, destroyed);
    EXPECT_TRUE(record.value.state == state::stWelcome);
}
