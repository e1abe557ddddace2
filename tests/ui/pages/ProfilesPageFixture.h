#pragma once
// The profiles page over a store of named profiles (the first active), registered with the
// window and a usable mouse attached.

#include "PageFixture.h"
#include "ui/pages/profiles/ProfilesPage.h"

#include <initializer_list>
#include <memory>
#include <vector>

class ProfilesPageFixture : public PageFixture {
protected:
    // `current` is the index in `names` of the profile the window shows.
    void SetUpProfiles(std::initializer_list<const char*> names, std::size_t current) {
        PageFixture::SetUp();
        ASSERT_TRUE(store.OpenStore((root / "user").string(), "test"));
        for (const char* name : names) {
            ProfileRecord record;
            record.name = name;
            ids.push_back(store.AddProfile(record));
        }
        ASSERT_TRUE(store.SetActiveProfile(ids[0]));
        link.state.currentProfile = ids[current];
        page = std::make_unique<ui::ProfilesPage>(*window, *core);
        window->SetPageHandler(ui::RouteTarget::kProfiles, page.get());
        Build();
        AddUsableMouse();
    }
    void TearDown() override {
        page.reset();
        PageFixture::TearDown();
    }

    std::vector<int> ids;
    std::unique_ptr<ui::ProfilesPage> page;
};
