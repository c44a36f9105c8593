// The sync client's tests start the node test double through one fixture; the
// reliability tests share it rather than keep a second copy.
#include "../sync/sync_server_fixture.cpp"
