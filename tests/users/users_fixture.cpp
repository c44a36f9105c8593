/*
 * Lets one test router reach both the shell's and the user screens.
 */
#include "users_fixture.h"

#include "screens/shell/shell_screens.h"
#include "screens/users/user_screens.h"

void UsersTest::registerScreens()
{
    registerShellScreens(*m_router, *m_app);
    registerUserScreens(*m_router, *m_app);
}
