#pragma once

namespace brevol {

// What the statistical engine accepts, so that the workbench can say so
// before a run instead of leaving it to the engine's report. The engine is a
// program of its own and shares no code: these copy its values, which it
// holds in engine/ColumnFormat.cpp (kMaxWidth), engine/EngineInput.h
// (EngineInput::kMaxItems) and engine/EngineRun.h (kBadInput).

// The widest field of a format code the engine reads.
inline constexpr int kEngineMaxWidth = 40;

// The most response items (columns of type "R") the engine analyses.
inline constexpr int kEngineMaxItems = 500;

// The engine's exit status when it refuses its input; its ".out" says why.
inline constexpr int kEngineRefusedInput = 2;

} // namespace brevol
