// The node double of the sync server, shared with the sync client's tests.
#include "../sync/sync_server_fixture.cpp"
