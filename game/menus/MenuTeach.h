#pragma once
// The tutorial as the menus see it: the gates their buttons ask and the step that
// runs. The tutorial layer belongs to the battle interface, above the menus, so
// it installs itself here while it exists.

class IMenuTeach {
public:
    virtual ~IMenuTeach() = default;
    // Starts showing `step` if it is the current one; true when it started.
    virtual bool IsTeach(char step) = 0;
    // The gate: true when the caller may act. The second argument is unused.
    virtual bool EndOnce(char step, int unused) = 0;
    // A selection step of the skills screen ended through its gate, the learn
    // button it leads to enabled or not; returns what EndOnce(step) returned.
    virtual bool EndSelect(char step, bool learnEnabled) = 0;
    // The tutorial's current step.
    virtual char GetNowStep() const = 0;
};

// Installs the tutorial (nullptr uninstalls); it keeps itself alive while installed.
void SetMenuTeach(IMenuTeach* teach);
// The installed tutorial, or nullptr.
IMenuTeach* FindMenuTeach();
