#pragma once
// MSGVIEW_PLAYER_API marks what the player library exports. The library is compiled with hidden
// visibility, so in a shared build everything it does not mark stays internal to it. The plain
// structs and enums of Player.h need no mark: they have no code of their own in the library.
#if defined(__GNUC__) || defined(__clang__)
#define MSGVIEW_PLAYER_API __attribute__((visibility("default")))
#else
#define MSGVIEW_PLAYER_API
#endif
