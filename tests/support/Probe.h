// A component that records its lifecycle calls ("A.Awake", "A.OnEnable", ...) into a shared
// journal, so a test can compare a whole sequence of calls at once.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/SceneObject.h"

struct Journal {
    std::vector<std::string> lines;
    void Add(std::string line) { lines.push_back(std::move(line)); }
    void Clear() { lines.clear(); }
};

class Probe : public engine::Behaviour {
public:
    explicit Probe(Journal* j = nullptr, std::string l = {}) : journal(j), label(std::move(l)) {}
    Journal* journal = nullptr;
    std::string label;
    bool logUpdates = false;
    std::function<void(Probe&)> onAwake, onEnable, onStart, onUpdate;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void OnDisable() override { Note("OnDisable", {}); }
    void Start() override { Note("Start", onStart); }
    void Update() override {
        if (logUpdates) Note("Update", {});
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (logUpdates) Note("LateUpdate", {});
    }
    void FixedUpdate() override {
        if (logUpdates) Note("FixedUpdate", {});
    }
    void OnDestroy() override { Note("OnDestroy", {}); }

private:
    void Note(const char* what, const std::function<void(Probe&)>& hook) {
        if (journal) journal->Add((label.empty() ? gameObject()->name : label) + "." + what);
        if (hook) hook(*this);
    }
};

/// Adds a probe writing to `journal` to `object`.
inline Probe* AddProbe(engine::SceneObject* object, Journal& journal, std::string label = {}) {
    return object->AddComponent<Probe>(&journal, std::move(label));
}
