// The loop shared by the parameter statements: clause letters in any order,
// any number of times, up to "*" or "%".
#pragma once

#include <cstdint>

#include "reader/read_state.h"

// What a clause gives to go on with the statement; any other value ends it.
inline constexpr int32_t clauseNext = 3;

// Carries out the clause that begins with the current character (given in
// upper case); clauseNext or the statement's result.
using ClauseReader = int32_t (*)(GerberReadState* state, char letter);

// Runs the clauses of one statement from the character after its second
// letter: normalResult at "*" or "%", 0 when the input runs out on whitespace,
// or what a clause ends the statement with.
int32_t readParameterClauses(GerberReadState* state, ClauseReader clause, int32_t normalResult);

// For a character that the statement does not take: pushed back for the
// dispatch loop; the statement ends with 2.
int32_t refuseClause(GerberReadState* state);

// Reads the next non-whitespace character: 1, or 0 when the input ran out.
int32_t readNextLetter(GerberReadState* state);
