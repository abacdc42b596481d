#include <vector>
#include "play_fixture.h"
namespace {
}
