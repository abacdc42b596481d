#include "play_fixture.h"
