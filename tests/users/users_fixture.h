#pragma once

#include "../screens/screens_fixture.h"

// The shared screen fixture with the user screens registered next to the shell's.
class UsersTest : public ScreensTest
{
protected:
    void registerScreens() override;
};
