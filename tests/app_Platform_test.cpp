// The window platform the program asks for: X11 under Wayland unless the
// user chose, so that windows can be put back where they were.
#include "app/Platform.h"

#include <gtest/gtest.h>

#include <string>

TEST(ChosenWindowPlatform, X11WhenADisplayIsThereAndNothingWasChosen) {
    struct SCase {
        const char* pszQtPlatform;
        const char* pszDisplay;
        bool bOption;
        const char* pszExpected;
    };
    const SCase cases[] = {
        {nullptr, ":0", false, "xcb"},
        {"", ":0", false, "xcb"},
        {"wayland", ":0", false, nullptr},
        {"offscreen", ":0", false, nullptr},
        {nullptr, ":0", true, nullptr},
        {nullptr, nullptr, false, nullptr},
        {nullptr, "", false, nullptr},
    };
    for (const SCase& c : cases) {
        const char* pszChosen = ChosenWindowPlatform(c.pszQtPlatform, c.pszDisplay, c.bOption);
        EXPECT_EQ(std::string(pszChosen ? pszChosen : "-"), std::string(c.pszExpected ? c.pszExpected : "-"))
            << (c.pszQtPlatform ? c.pszQtPlatform : "(unset)") << " " << (c.pszDisplay ? c.pszDisplay : "(unset)");
    }
}
