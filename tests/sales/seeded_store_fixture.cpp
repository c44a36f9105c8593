// The seeded store shared by the sales and purchases tests.
#include "../seeded_store_fixture.cpp"
