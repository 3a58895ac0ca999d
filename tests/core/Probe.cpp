/*
 * Registers the test behaviours with the engine's reflection under string names, so that scene
 * text can set their fields and bind their methods by name, and holds the one journal that all
 * probes write to.
 */
#include "Probe.h"

namespace test {

std::vector<std::string>& Probe::Journal() {
    // Built on the first call and kept until the process ends, so entries outlive a test unless it
    // clears them.
    static std::vector<std::string> journal;
    return journal;
}

ENGINE_REGISTER(Probe) {
    t.Field("label", &Probe::label)
        .Field("counter", &Probe::counter)
        .Method("Bump", &Probe::Bump)
        .Method("Add", &Probe::Add)
        .Method("SetLabel", &Probe::SetLabel);
}

ENGINE_REGISTER(MarkedProbe) { t.Field("mark", &MarkedProbe::mark).Interface("ITestMarker"); }

}  // namespace test

namespace test {

// Names and numbers repeat the enum in Probe.h and have to change with it: "Sour" in a scene
// becomes 2.
ENGINE_ENUM(Flavour, "Flavour", {{"Plain", 0}, {"Sweet", 1}, {"Sour", 2}});

ENGINE_REGISTER(Fields) {
    t.Field("number", &Fields::number)
        .Field("ratio", &Fields::ratio)
        .Field("flag", &Fields::flag)
        .Field("text", &Fields::text)
        .Field("offset", &Fields::offset)
        .Field("tint", &Fields::tint)
        .Field("flavour", &Fields::flavour)
        .Field("mask", &Fields::mask)
        .Field("target", &Fields::target)
        .Field("probe", &Fields::probe)
        .Field("templ", &Fields::templ)
        .Field("list", &Fields::list)
        .Field("onPlain", &Fields::onPlain)
        .Field("onNumber", &Fields::onNumber)
        .Field("onFlavour", &Fields::onFlavour)
        .Method("TakeFlavour", &Fields::TakeFlavour)
        .Method("TakeTemplate", &Fields::TakeTemplate)
        .Method("TakeTarget", &Fields::TakeTarget);
}

}  // namespace test
