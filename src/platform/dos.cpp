// Placeholder until the DOS file services land.
#include "platform/dos.h"
