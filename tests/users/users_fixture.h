#pragma once

#include "screens_fixture.h"

// The shared screen fixture with the user screens registered next to the shell's.
class UsersTest : public ScreensTest
{
protected:
    void registerScreens() override;
};
