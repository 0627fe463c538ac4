// The player roster: placeholder until the roster files land.
#pragma once

struct PlayerRoster {};
