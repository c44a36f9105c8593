// The screen fixture shared with the shell's screen tests.
#include "../screens/screens_fixture.cpp"
