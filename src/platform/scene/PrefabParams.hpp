#pragma once
// Prefabs with parameters: a kit piece states what can vary, an instance says what it wants, and
// the loader expands the piece into a plain prefab before building it.
//
// The prefab's root entry declares its parameters with their defaults; a default may be an
// expression of the parameters before it (and of any the instance gives):
//
//   {"name": "Building", "parameters": {"width": 12, "storeys": 6, "color": "#8e9aa0",
//                                       "rows": "=storeys - 1"}, ...}
//
// (A root entry may itself be an instance of another prefab: "prefab" beside "parameters"
// dresses that prefab up; its own "params", if any, are what it passes on.)
//
// An instance passes values by name (an unknown name is an error):
//
//   {"prefab": "prefabs/kit/Building", "position": [-20, 0, 18], "params": {"storeys": 9}}
//
// Inside the prefab, and only there:
//   "$name"          the whole string: the parameter's value, of whatever type it holds.
//   "=expression"    a number: + - * / %, parentheses, comparisons (< <= > >= == !=, giving 1 or
//                    0), && || !, cond ? a : b, and min max floor ceil round abs sqrt.
//   "..${expr}.."    an expression's value written into a longer string ("Row${i}").
//   {"$repeat": "rows", "as": "i", "item": {...}}   in a list: the item (an object, or a list
//                    spliced in) once for each i = 0 .. rows-1; "as" defaults to "i".
//   {"$if": "expression", ...}                       in a list: the element only when the
//                    expression is not 0 (or the parameter is true); the key itself is dropped.
//
// A problem names the file and the JSON path of the expression, as the loader's errors do.
#include <string>

#include "platform/json/Json.hpp"

namespace platform {

class SceneFile;

namespace prefab_params {

// Whether a prefab root entry declares parameters.
bool declares(json::Value root);

// Expands a prefab file (root entry `root` at `rootPath`) with the values an instance gives
// (`given`, an object or null for the defaults; `givenAt` names where they were written, for
// messages). On success `out` holds the JSON text of the expanded file, laid out as the original
// (the root entry at the same path) and without "parameters".
bool expand(const SceneFile& file, json::Value root, const std::string& rootPath, json::Value given,
            const std::string& givenAt, std::string& out, std::string& error);

// Evaluates one expression with no parameters ("3 * 3.2"); for tests and tools.
bool evaluate(const std::string& expression, double& value, std::string& error);

}  // namespace prefab_params
}  // namespace platform
