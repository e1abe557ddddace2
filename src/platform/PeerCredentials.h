#pragma once
// Who is at the other end of a local (Unix domain) socket.

// True when the peer of the connected local socket `fd` runs as this process's user.
bool PeerIsThisUser(int fd);
