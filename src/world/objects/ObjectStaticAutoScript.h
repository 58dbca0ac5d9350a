#pragma once
// An object whose behaviour is a Lua script file: the script runs once when
// its path is set (script code -2) and then on every tick, or every n ticks
// (script code -1), while the object exists. During each run the object is
// the script host's caller entity, so the script can keep state in the
// object's own named variables (numbers and texts) through the OBJSAS_
// functions.
//
// A run happens as an entity walk: an object the script removes (this one
// included) and a map change it asks for take effect when the run is over.

#include "world/objects/ObjectBase.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class ObjectStaticAutoScript final : public ObjectStaticBase {
public:
    // Variables one object may hold; more are refused with a line.
    static constexpr std::size_t kMaxVariables = 1024;

    explicit ObjectStaticAutoScript(EngineGlobals& engine);
    // Stops being the script host's caller entity.
    ~ObjectStaticAutoScript() override;

    // Counts down the delay and runs the script when it is due.
    void Update() override;
    // It shows nothing.
    void DrawObject(BitmapWrapper* /*target*/, Camera* /*camera*/) override {}
    void DrawObjectAt(BitmapWrapper* /*target*/, int32_t /*x*/, int32_t /*y*/) override {}

    // Takes the path and runs the script once (code -2). Nothing may touch
    // the object after this returns: the script may have removed it.
    void SetPath(std::string_view path);
    // Ticks between runs; 0 or less runs on every tick.
    void SetDelay(int32_t ticks) noexcept { delay_ = ticks; }

    // Append a variable, even when the name is taken (the first of a name is
    // the one found). False when the object is full.
    bool AddFloat(std::string_view name, float value);
    bool AddString(std::string_view name, std::string_view text);
    // Change the first variable of that name; nothing when there is none.
    void ModFloat(std::string_view name, float value);
    void ModString(std::string_view name, std::string_view text);
    // The first variable of that name as a number: 0 when there is none or
    // it holds a text.
    float GetFloat(std::string_view name) const;
    // As a text: none when there is none or it holds a number.
    std::optional<std::string> GetString(std::string_view name) const;

    const std::optional<std::string>& GetPath() const noexcept { return path_; }
    int32_t GetDelay() const noexcept { return delay_; }
    int32_t GetCountdown() const noexcept { return countdown_; }
    std::size_t VariableCount() const noexcept { return variables_.size(); }

    // Script codes of the two kinds of run.
    static constexpr int32_t kFirstRunCode = -2;
    static constexpr int32_t kTickRunCode = -1;

private:
    struct Variable {
        std::string name;
        std::variant<float, std::string> value;
    };
    Variable* Find(std::string_view name);
    const Variable* Find(std::string_view name) const;
    bool Append(std::string_view name, std::variant<float, std::string> value);
    // Runs the script as this object; the caller entity of an enclosing run
    // is restored afterwards.
    void Run(int32_t code);

    std::optional<std::string> path_;
    int32_t countdown_ = 0;
    int32_t delay_ = 0;
    std::vector<Variable> variables_;
};
