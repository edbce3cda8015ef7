#pragma once
// One print job: everything one booklet needs, held by whoever prints it.
// foldrex keeps one for its whole run; foldrex-print and the tests make
// their own. The engine's functions take it (or the part they need).
#include "engine/channel.h"
#include "engine/compose.h"
#include "engine/document.h"
#include "engine/imposition.h"
#include "engine/operator.h"
#include "engine/settings.h"
#include "engine/signature.h"

namespace engine {

struct Job {
    Settings settings;
    ConfigFile config;
    Document document;
    SheetSelection selection;
    Folding folding;
    Title title;
    ComposedSide composed;
    Channel channel;
    Operator op;
};

}  // namespace engine
