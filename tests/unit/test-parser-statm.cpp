/* Statement parser: byte-code listings of every statement form, and the statement lists that must not compile. */
#include <gtest/gtest.h>

#include <string>

#include "parser-listing.h"

namespace
{
using ParserStatmTest = ParserListingTest;

// Each "@n" is the zero-based index of an instruction in the same listing, so one added or dropped
// instruction shifts every later target. For `if (a) b(); else c()` the false branch goes to 5,
// the first instruction of the else part, and the jump at 4 skips to 7 once the then part has run.
TEST_F (ParserStatmTest, if_and_else)
{
  // In the nested case the else binds to the inner if: a false b goes to 7, where d is called,
  // while a false a goes to 9 and skips both calls. The function declaration under an if is still
  // initialised at index 0, before the condition is read, so the branch at 2 has nothing left to
  // jump over and targets 3.
  expect_listings ({
    { "if (a) b()", "PUSH_LITERAL a; BRANCH_IF_FALSE_FORWARD @4; PUSH_LITERAL b; CALL0_BLOCK; RETURN_WITH_BLOCK" },
    { "if (a) b(); else c()", "PUSH_LITERAL a; BRANCH_IF_FALSE_FORWARD @5; PUSH_LITERAL b; CALL0_BLOCK; JUMP_FORWARD @7; "
                              "PUSH_LITERAL c; CALL0_BLOCK; RETURN_WITH_BLOCK" },
    /* the jump over an empty else part goes to the next instruction and is dropped */
    { "if (a) {} else {}", "PUSH_LITERAL a; BRANCH_IF_FALSE_FORWARD @2; RETURN_WITH_BLOCK" },
    { "if (a) if (b) c(); else d()", "PUSH_LITERAL a; BRANCH_IF_FALSE_FORWARD @9; PUSH_LITERAL b; "
                                     "BRANCH_IF_FALSE_FORWARD @7; PUSH_LITERAL c; CALL0_BLOCK; JUMP_FORWARD @9; "
                                     "PUSH_LITERAL d; CALL0_BLOCK; RETURN_WITH_BLOCK" },
    /* a declaration completes the statement that waits for it */
    { "if (a) function f() {}", "INITIALIZE_VAR f func; PUSH_LITERAL a; BRANCH_IF_FALSE_FORWARD @3; RETURN_WITH_BLOCK" },
  });
}

// With the condition last, each further round costs a single backward branch, and the jump at the
// start exists to test the condition before the first round. In `while (a) b()` that jump goes to
// 3, and the branch at 4 returns to 1. An empty body leaves the entry jump pointing at the next
// instruction, so it is dropped.
TEST_F (ParserStatmTest, while_and_do_while_put_the_condition_behind_the_body)
{
  // A leading `!` produces no instruction of its own; it flips the branch from IF_TRUE to
  // IF_FALSE. Literal conditions are folded too: true becomes a plain JUMP_BACKWARD and `do ;
  // while (false)` leaves no loop code at all. A continue must reach the condition, not the loop
  // start, so in the `!c` case it jumps to 5, where c is pushed.
  expect_listings ({
    { "while (a) b()", "JUMP_FORWARD @3; PUSH_LITERAL b; CALL0_BLOCK; PUSH_LITERAL a; BRANCH_IF_TRUE_BACKWARD @1; "
                       "RETURN_WITH_BLOCK" },
    { "while (!a) ;", "PUSH_LITERAL a; BRANCH_IF_FALSE_BACKWARD @0; RETURN_WITH_BLOCK" },
    { "while (!f()) ;", "PUSH_LITERAL f; CALL0_PUSH_RESULT; BRANCH_IF_FALSE_BACKWARD @0; RETURN_WITH_BLOCK" },
    { "while (true) { if (a) break; }", "JUMP_FORWARD @4; PUSH_LITERAL a; BRANCH_IF_FALSE_FORWARD @4; JUMP_FORWARD @5; "
                                        "JUMP_BACKWARD @1; RETURN_WITH_BLOCK" },
    { "do a(); while (b)", "PUSH_LITERAL a; CALL0_BLOCK; PUSH_LITERAL b; BRANCH_IF_TRUE_BACKWARD @0; RETURN_WITH_BLOCK" },
    { "do ; while (false)", "RETURN_WITH_BLOCK" },
    { "do ; while (true); x", "JUMP_BACKWARD @0; PUSH_LITERAL x; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "do { if (a) continue; b() } while (!c)",
      "PUSH_LITERAL a; BRANCH_IF_FALSE_FORWARD @3; JUMP_FORWARD @5; PUSH_LITERAL b; CALL0_BLOCK; PUSH_LITERAL c; "
      "BRANCH_IF_FALSE_BACKWARD @0; RETURN_WITH_BLOCK" },
    /* a continue right before the condition jumps to the next instruction and is dropped */
    { "do { continue; } while (f())", "PUSH_LITERAL f; CALL0_PUSH_RESULT; BRANCH_IF_TRUE_BACKWARD @0; RETURN_WITH_BLOCK" },
  });
}

// The source order is init, condition, update, body, but the code order is init, body, update,
// condition. The entry jump must pass the update as well: with `i++` it goes from 2 to 6, so the
// first test sees i as 0. A continue lands on the update instead; in the `a++` case that is 6,
// while the entry jump goes to 7.
TEST_F (ParserStatmTest, for_puts_the_update_and_condition_behind_the_body)
{
  // Values computed in the head do not become the completion value of the program. That is why the
  // first case uses ASSIGN_SET_IDENT and the parenthesised `in` ends with POP, not with the _BLOCK
  // forms that expression statements get.
  expect_listings ({
    { "for (i = 0; i < 10; i++) f()",
      "PUSH_NUMBER_0; ASSIGN_SET_IDENT i; JUMP_FORWARD @6; PUSH_LITERAL f; CALL0_BLOCK; POST_INCR_IDENT i; PUSH_LITERAL i; "
      "PUSH_NUMBER_POS_BYTE 10; LESS; BRANCH_IF_TRUE_BACKWARD @3; RETURN_WITH_BLOCK" },
    { "for (;;) {}", "JUMP_BACKWARD @0; RETURN_WITH_BLOCK" },
    { "for (var i = 0, j; i < j; ) ;",
      "DEFINE_VARS j; PUSH_NUMBER_0; ASSIGN_SET_IDENT i; LESS_TWO_LITERALS i j; BRANCH_IF_TRUE_BACKWARD @3; "
      "RETURN_WITH_BLOCK" },
    { "for (;; a++) { if (b) continue; c() }",
      "JUMP_FORWARD @7; PUSH_LITERAL b; BRANCH_IF_FALSE_FORWARD @4; JUMP_FORWARD @6; PUSH_LITERAL c; CALL0_BLOCK; "
      "POST_INCR_IDENT a; JUMP_BACKWARD @1; RETURN_WITH_BLOCK" },
    /* an "in" inside parentheses does not make a for-in */
    { "for ((a in b); c;) ;", "IN_TWO_LITERALS a b; POP; PUSH_LITERAL c; BRANCH_IF_TRUE_BACKWARD @2; RETURN_WITH_BLOCK" },
  });
}

// The object expression is evaluated once, before the context is created, and the backward branch
// returns to the start of the left side, not to the object. The target of
// EXT_FOR_IN_CREATE_CONTEXT is the instruction behind the loop, for example 7 in the first case,
// where the branch at 6 goes back to 2.
TEST_F (ParserStatmTest, for_in_assigns_each_name_to_its_left_side)
{
  // A property target is evaluated anew in every round and before the next name is fetched: in
  // `for (f().x in o)` the branch returns to 2, so f is called once per name. `for (5 in o)`
  // compiles, since the reference error is raised by an instruction inside the loop. In the
  // initialiser case the branch returns to the jump at 3, so the call at 4 and 5 is passed over in
  // every round.
  expect_listings ({
    { "for (x in o) f()", "PUSH_LITERAL o; EXT_FOR_IN_CREATE_CONTEXT @7; EXT_FOR_IN_GET_NEXT; ASSIGN_SET_IDENT x; "
                          "PUSH_LITERAL f; CALL0_BLOCK; EXT_BRANCH_IF_FOR_IN_HAS_NEXT @2; RETURN_WITH_BLOCK" },
    /* the initialiser is jumped over: it never runs */
    { "for (var x = f() in o) ;", "DEFINE_VARS x; PUSH_LITERAL o; EXT_FOR_IN_CREATE_CONTEXT @9; JUMP_FORWARD @6; "
                                  "PUSH_LITERAL f; CALL0; EXT_FOR_IN_GET_NEXT; ASSIGN_SET_IDENT x; "
                                  "EXT_BRANCH_IF_FOR_IN_HAS_NEXT @3; RETURN_WITH_BLOCK" },
    { "for (a.b in o) ;", "PUSH_LITERAL o; EXT_FOR_IN_CREATE_CONTEXT @6; PUSH_TWO_LITERALS a \"b\"; EXT_FOR_IN_GET_NEXT; "
                          "ASSIGN; EXT_BRANCH_IF_FOR_IN_HAS_NEXT @2; RETURN_WITH_BLOCK" },
    { "for (f().x in o) ;", "PUSH_LITERAL o; EXT_FOR_IN_CREATE_CONTEXT @7; PUSH_LITERAL f; CALL0_PUSH_RESULT; "
                            "EXT_FOR_IN_GET_NEXT; ASSIGN_PROP_LITERAL \"x\"; EXT_BRANCH_IF_FOR_IN_HAS_NEXT @2; "
                            "RETURN_WITH_BLOCK" },
    { "for (this.x in o) ;", "PUSH_LITERAL o; EXT_FOR_IN_CREATE_CONTEXT @6; PUSH_THIS_LITERAL \"x\"; "
                             "EXT_FOR_IN_GET_NEXT; ASSIGN; EXT_BRANCH_IF_FOR_IN_HAS_NEXT @2; RETURN_WITH_BLOCK" },
    { "for (5 in o) ;", "PUSH_LITERAL o; EXT_FOR_IN_CREATE_CONTEXT @7; PUSH_NUMBER_POS_BYTE 5; "
                        "EXT_THROW_REFERENCE_ERROR; EXT_FOR_IN_GET_NEXT; ASSIGN; EXT_BRANCH_IF_FOR_IN_HAS_NEXT @2; "
                        "RETURN_WITH_BLOCK" },
    { "for (x in a ? b : c) ;", "PUSH_LITERAL a; BRANCH_IF_FALSE_FORWARD @4; PUSH_LITERAL b; JUMP_FORWARD @5; "
                                "PUSH_LITERAL c; EXT_FOR_IN_CREATE_CONTEXT @9; EXT_FOR_IN_GET_NEXT; ASSIGN_SET_IDENT x; "
                                "EXT_BRANCH_IF_FOR_IN_HAS_NEXT @6; RETURN_WITH_BLOCK" },
  });
}

// A for-in, with or try keeps a context on the operand stack while its body runs. A jump that
// leaves such a body skips the instruction that would normally end the context, so it has to be
// the EXIT_CONTEXT form; a plain jump would leave the context behind on the stack.
TEST_F (ParserStatmTest, jumps_out_of_contexts_exit_them)
{
  // What matters is whether a context lies between the jump and the statement it addresses, not
  // how many loops do. In the first labelled case the inner `for (;;)` owns no context and L is
  // the for-in itself, so continue is a plain jump to 7. In the second the for-in sits inside L,
  // so the same source statement exits a context on its way to 7, the condition of the while.
  expect_listings ({
    { "for (x in o) { break; }", "PUSH_LITERAL o; EXT_FOR_IN_CREATE_CONTEXT @6; EXT_FOR_IN_GET_NEXT; "
                                 "ASSIGN_SET_IDENT x; JUMP_FORWARD_EXIT_CONTEXT @6; EXT_BRANCH_IF_FOR_IN_HAS_NEXT @2; "
                                 "RETURN_WITH_BLOCK" },
    /* a continue of the for-in itself stays inside its context */
    { "for (x in o) { if (a) continue; f() }",
      "PUSH_LITERAL o; EXT_FOR_IN_CREATE_CONTEXT @10; EXT_FOR_IN_GET_NEXT; ASSIGN_SET_IDENT x; PUSH_LITERAL a; "
      "BRANCH_IF_FALSE_FORWARD @7; JUMP_FORWARD @9; PUSH_LITERAL f; CALL0_BLOCK; EXT_BRANCH_IF_FOR_IN_HAS_NEXT @2; "
      "RETURN_WITH_BLOCK" },
    { "while (a) { with (o) { break; } }",
      "JUMP_FORWARD @5; PUSH_LITERAL o; EXT_WITH_CREATE_CONTEXT @5; JUMP_FORWARD_EXIT_CONTEXT @7; CONTEXT_END; "
      "PUSH_LITERAL a; BRANCH_IF_TRUE_BACKWARD @1; RETURN_WITH_BLOCK" },
    { "while (a) { try { continue; } finally {} }",
      "JUMP_FORWARD @5; EXT_TRY_CREATE_CONTEXT @3; JUMP_FORWARD_EXIT_CONTEXT @5; EXT_FINALLY @5; CONTEXT_END; "
      "PUSH_LITERAL a; BRANCH_IF_TRUE_BACKWARD @1; RETURN_WITH_BLOCK" },
    { "L: for (x in o) for (;;) continue L;",
      "PUSH_LITERAL o; EXT_FOR_IN_CREATE_CONTEXT @8; EXT_FOR_IN_GET_NEXT; ASSIGN_SET_IDENT x; JUMP_FORWARD @6; "
      "JUMP_FORWARD @7; JUMP_BACKWARD @5; EXT_BRANCH_IF_FOR_IN_HAS_NEXT @2; RETURN_WITH_BLOCK" },
    { "L: while (a) for (x in o) continue L;",
      "JUMP_FORWARD @7; PUSH_LITERAL o; EXT_FOR_IN_CREATE_CONTEXT @7; EXT_FOR_IN_GET_NEXT; ASSIGN_SET_IDENT x; "
      "JUMP_FORWARD_EXIT_CONTEXT @7; EXT_BRANCH_IF_FOR_IN_HAS_NEXT @3; PUSH_LITERAL a; BRANCH_IF_TRUE_BACKWARD @1; "
      "RETURN_WITH_BLOCK" },
  });
}

// The two nested loops differ in one target: `continue L` goes to 4, the backward jump of the
// outer loop, and `break L` goes to 5, behind it. A label may stand on any statement, so break can
// also leave a plain block. In `A: B: while` both labels belong to the loop, which lets `continue
// A` find it through B.
TEST_F (ParserStatmTest, labels)
{
  expect_listings ({
    { "L: for (;;) { for (;;) { continue L; } }",
      "JUMP_FORWARD @4; JUMP_FORWARD @3; JUMP_FORWARD @4; JUMP_BACKWARD @2; JUMP_BACKWARD @1; RETURN_WITH_BLOCK" },
    { "L: for (;;) { for (;;) { break L; } }",
      "JUMP_FORWARD @4; JUMP_FORWARD @3; JUMP_FORWARD @5; JUMP_BACKWARD @2; JUMP_BACKWARD @1; RETURN_WITH_BLOCK" },
    { "L: { break L; f(); }", "JUMP_FORWARD @3; PUSH_LITERAL f; CALL0_BLOCK; RETURN_WITH_BLOCK" },
    { "A: B: while (a) { if (b) continue A; f() }",
      "JUMP_FORWARD @6; PUSH_LITERAL b; BRANCH_IF_FALSE_FORWARD @4; JUMP_FORWARD @6; PUSH_LITERAL f; CALL0_BLOCK; "
      "PUSH_LITERAL a; BRANCH_IF_TRUE_BACKWARD @1; RETURN_WITH_BLOCK" },
    { "L: x; L: y", "PUSH_LITERAL x; POP_BLOCK; PUSH_LITERAL y; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "\\u004c: { break L; x }", "JUMP_FORWARD @3; PUSH_LITERAL x; POP_BLOCK; RETURN_WITH_BLOCK" },
  });
}

// All comparisons come first, then the bodies in source order, so falling through needs no jump:
// after b() at 11 the code runs on into the default body at 12. If no case matches, the jump at 6
// goes to the default, or behind the switch when there is none.
TEST_F (ParserStatmTest, switch_dispatches_before_the_bodies)
{
  // The switch value stays on the stack between comparisons and must be gone once a body starts.
  // Every case but the last therefore uses BRANCH_IF_STRICT_EQUAL, which keeps the value for the
  // next test, and the last uses STRICT_EQUAL, which consumes it. Without any case there is no
  // comparison to consume it, hence the explicit POP. In `case 1: }` the jump to the next
  // instruction is dropped, but the branch stays because it has to take the comparison result off
  // the stack.
  expect_listings ({
    { "switch (x) { case 1: a(); break; case 2: b(); default: c(); }",
      "PUSH_LITERAL x; PUSH_NUMBER_POS_BYTE 1; BRANCH_IF_STRICT_EQUAL @7; PUSH_NUMBER_POS_BYTE 2; STRICT_EQUAL; "
      "BRANCH_IF_TRUE_FORWARD @10; JUMP_FORWARD @12; PUSH_LITERAL a; CALL0_BLOCK; JUMP_FORWARD @14; PUSH_LITERAL b; "
      "CALL0_BLOCK; PUSH_LITERAL c; CALL0_BLOCK; RETURN_WITH_BLOCK" },
    { "switch (x) {}", "PUSH_LITERAL x; POP; RETURN_WITH_BLOCK" },
    { "switch (x) { default: f() }", "PUSH_LITERAL x; POP; PUSH_LITERAL f; CALL0_BLOCK; RETURN_WITH_BLOCK" },
    { "switch (x) { case 1: }", "PUSH_LITERAL x; PUSH_NUMBER_POS_BYTE 1; STRICT_EQUAL; BRANCH_IF_TRUE_FORWARD @4; "
                                "RETURN_WITH_BLOCK" },
    { "switch (x) { case 1: case 2: f(); break; }",
      "PUSH_LITERAL x; PUSH_NUMBER_POS_BYTE 1; BRANCH_IF_STRICT_EQUAL @7; PUSH_NUMBER_POS_BYTE 2; STRICT_EQUAL; "
      "BRANCH_IF_TRUE_FORWARD @7; JUMP_FORWARD @9; PUSH_LITERAL f; CALL0_BLOCK; RETURN_WITH_BLOCK" },
    /* a nested switch's clauses belong to it */
    { "switch (a) { case 1: switch (b) { case 2: } case 3: }",
      "PUSH_LITERAL a; PUSH_NUMBER_POS_BYTE 1; BRANCH_IF_STRICT_EQUAL @7; PUSH_NUMBER_POS_BYTE 3; STRICT_EQUAL; "
      "BRANCH_IF_TRUE_FORWARD @11; JUMP_FORWARD @11; PUSH_LITERAL b; PUSH_NUMBER_POS_BYTE 2; STRICT_EQUAL; "
      "BRANCH_IF_TRUE_FORWARD @11; RETURN_WITH_BLOCK" },
    /* case expressions run once, in the dispatch */
    { "switch (x) { case f(): g(); }", "PUSH_TWO_LITERALS x f; CALL0_PUSH_RESULT; STRICT_EQUAL; "
                                       "BRANCH_IF_TRUE_FORWARD @5; JUMP_FORWARD @7; PUSH_LITERAL g; CALL0_BLOCK; "
                                       "RETURN_WITH_BLOCK" },
    /* accessor names of any kind and a return before "}" in the skipped clauses */
    { "switch (1) { case 1: var o = { get \"a b\"() { return 7 }, get 2() {}, set if(v) {} }; }",
      "DEFINE_VARS o; PUSH_NUMBER_POS_BYTE 1; PUSH_NUMBER_POS_BYTE 1; STRICT_EQUAL; BRANCH_IF_TRUE_FORWARD @6; "
      "JUMP_FORWARD @11; CREATE_OBJECT; EXT_SET_GETTER \"a b\" func; EXT_SET_GETTER 2 func; EXT_SET_SETTER \"if\" func; "
      "ASSIGN_SET_IDENT o; RETURN_WITH_BLOCK" },
    { "(function (x) { switch (x) { case 1: return } })",
      "PUSH_LITERAL r0; PUSH_NUMBER_POS_BYTE 1; STRICT_EQUAL; BRANCH_IF_TRUE_FORWARD @5; JUMP_FORWARD @6; "
      "RETURN_WITH_BLOCK; RETURN_WITH_BLOCK",
      { 0 } },
  });
}

// One context spans all three parts. Each part begins with an instruction that names the end of
// that part: in the full form the try ends at 3, the catch at 7 and the finally at 11, behind
// CONTEXT_END. Without a finally the catch points at CONTEXT_END itself, as 5 does in the second
// case.
TEST_F (ParserStatmTest, try_catch_finally)
{
  // The thrown value is already on the stack when the catch part starts, so storing it in e is the
  // first step there. A return inside the catch needs no separate exit instruction, unlike break
  // and continue.
  expect_listings ({
    { "try { a() } catch (e) { b() } finally { c() }",
      "EXT_TRY_CREATE_CONTEXT @3; PUSH_LITERAL a; CALL0_BLOCK; EXT_CATCH @7; ASSIGN_SET_IDENT e; PUSH_LITERAL b; "
      "CALL0_BLOCK; EXT_FINALLY @11; PUSH_LITERAL c; CALL0_BLOCK; CONTEXT_END; RETURN_WITH_BLOCK" },
    { "try { a() } catch (e) {}", "EXT_TRY_CREATE_CONTEXT @3; PUSH_LITERAL a; CALL0_BLOCK; EXT_CATCH @5; "
                                  "ASSIGN_SET_IDENT e; CONTEXT_END; RETURN_WITH_BLOCK" },
    { "try {} finally {}", "EXT_TRY_CREATE_CONTEXT @1; EXT_FINALLY @3; CONTEXT_END; RETURN_WITH_BLOCK" },
    /* the catch name never lives in a register */
    { "(function () { try {} catch (e) { return e } })",
      "EXT_TRY_CREATE_CONTEXT @1; EXT_CATCH @4; ASSIGN_SET_IDENT e; RETURN_WITH_LITERAL e; CONTEXT_END; "
      "RETURN_WITH_BLOCK",
      { 0 } },
  });
}

// Inside a with, x is stored by name because the object may have a property of that name. In the
// nested form the inner context ends at 5, which is the CONTEXT_END of the outer one, so both are
// closed in turn. The closing return is emitted even behind a throw that makes it unreachable.
TEST_F (ParserStatmTest, with_throw_debugger_and_empty_statements)
{
  expect_listings ({
    { "with (o) { x = 1 }", "PUSH_LITERAL o; EXT_WITH_CREATE_CONTEXT @5; PUSH_NUMBER_POS_BYTE 1; "
                            "ASSIGN_SET_IDENT_BLOCK x; CONTEXT_END; RETURN_WITH_BLOCK" },
    { "with (a) with (b) ;", "PUSH_LITERAL a; EXT_WITH_CREATE_CONTEXT @6; PUSH_LITERAL b; EXT_WITH_CREATE_CONTEXT @5; "
                             "CONTEXT_END; CONTEXT_END; RETURN_WITH_BLOCK" },
    { "throw a", "PUSH_LITERAL a; THROW; RETURN_WITH_BLOCK" },
    { "throw f(1)", "PUSH_LITERAL f; PUSH_NUMBER_POS_BYTE 1; CALL1_PUSH_RESULT; THROW; RETURN_WITH_BLOCK" },
    { "debugger", "EXT_DEBUGGER; RETURN_WITH_BLOCK" },
    { ";;{};", "RETURN_WITH_BLOCK" },
    { "", "RETURN_WITH_BLOCK" },
  });
}

// Function declarations are initialised at the very start of the code, which is what makes a call
// written above the declaration work. In function code, names that can live in registers appear as
// r0, r1 and so on, parameters first, and need no DEFINE_VARS.
TEST_F (ParserStatmTest, var_and_function_declarations)
{
  // The optional third member is a path through nested functions: without it the program itself is
  // listed, { 0 } picks its first function and { 0, 0 } the first function inside that one. In the
  // case with two declarations of f, index 0 shows `return 1`, so the replaced body no longer
  // takes up an index.
  expect_listings ({
    { "var a = 1, b", "DEFINE_VARS b; PUSH_NUMBER_POS_BYTE 1; ASSIGN_SET_IDENT a; RETURN_WITH_BLOCK" },
    { "var a = b", "DEFINE_VARS a; ASSIGN_LITERAL_SET_IDENT b a; RETURN_WITH_BLOCK" },
    { "var a", "DEFINE_VARS a; RETURN_WITH_BLOCK" },
    { "function f() {}", "INITIALIZE_VAR f func; RETURN_WITH_BLOCK" },
    /* a name used before its declaration */
    { "f(); function f() {}", "INITIALIZE_VAR f func; PUSH_LITERAL f; CALL0_BLOCK; RETURN_WITH_BLOCK" },
    /* the last declaration of a name wins */
    { "function f() {} function f() { return 1 }", "INITIALIZE_VAR f func; RETURN_WITH_BLOCK" },
    { "function f() {} function f() { return 1 }", "PUSH_NUMBER_POS_BYTE 1; RETURN", { 0 } },
    { "function g() { function h() {} return h }", "INITIALIZE_VAR r0 func; RETURN_WITH_LITERAL r0", { 0 } },
    { "function g(a) { var b = a; return b }", "ASSIGN_LITERAL_SET_IDENT r0 r1; RETURN_WITH_LITERAL r1",
      { 0 } },
  });
}

// The implicit return at the end is left out when the code already ends in a return and no branch
// targets the position behind it. A line break after `return` ends the statement, so the x on the
// next line becomes a separate, unreachable expression statement.
TEST_F (ParserStatmTest, return_forms)
{
  expect_listings ({
    { "(function () { return })", "RETURN_WITH_BLOCK", { 0 } },
    { "(function () { return; x })", "RETURN_WITH_BLOCK; PUSH_LITERAL x; POP; RETURN_WITH_BLOCK", { 0 } },
    { "(function () { return\nx })", "RETURN_WITH_BLOCK; PUSH_LITERAL x; POP; RETURN_WITH_BLOCK", { 0 } },
    { "(function () { return 1 })", "PUSH_NUMBER_POS_BYTE 1; RETURN", { 0 } },
    { "(function () { return x })", "RETURN_WITH_LITERAL x", { 0 } },
    { "(function () { return a, b })", "PUSH_LITERAL a; POP; RETURN_WITH_LITERAL b", { 0 } },
    /* the if's branch targets the end, so one more return closes the code */
    { "(function () { if (a) return; })", "PUSH_LITERAL a; BRANCH_IF_FALSE_FORWARD @3; RETURN_WITH_BLOCK; "
                                          "RETURN_WITH_BLOCK",
      { 0 } },
  });

  /* a body given with an argument list may end right after return */
  const compile_result_t body_end = compile_and_list ("return", {}, false, "a");

  // The last argument of compile_and_list is a parameter list, which turns the source into a
  // function body. That makes `return` legal at the top level here, while the same statement
  // without the list is an error in the failure table below.
  EXPECT_EQ (body_end.error, 0u);
  EXPECT_EQ (body_end.listing, "RETURN_WITH_BLOCK");
  EXPECT_EQ (compile_and_list ("if (a) return", {}, false, "a").listing,
             "PUSH_LITERAL r0; BRANCH_IF_FALSE_FORWARD @3; RETURN_WITH_BLOCK; RETURN_WITH_BLOCK");
  EXPECT_EQ (compile_and_list ("return a + b", {}, false, "a, b").listing, "ADD_TWO_LITERALS r0 r1; RETURN");
}

// Leading string statements are held back until the next token shows whether the string is a whole
// statement or the start of an expression. Only the first kind can switch the code to strict mode.
TEST_F (ParserStatmTest, directive_prologue)
{
  const compile_result_t strict = compile_and_list ("'use strict'; x");

  // At program level a directive still counts as an expression statement: its string is the
  // completion value if nothing follows, so the push must remain.
  EXPECT_EQ (strict.listing, "PUSH_LITERAL \"use strict\"; POP_BLOCK; PUSH_LITERAL x; POP_BLOCK; RETURN_WITH_BLOCK");
  EXPECT_TRUE (strict.status_flags & CBC_CODE_FLAGS_STRICT);
  EXPECT_TRUE (compile_and_list ("\"use strict\"").status_flags & CBC_CODE_FLAGS_STRICT);
  EXPECT_TRUE (compile_and_list ("'a'; 'use strict'; x").status_flags & CBC_CODE_FLAGS_STRICT);
  // The path { 0 } matters here: the flags checked are those of the function that holds the
  // directive, not those of the program around it.
  EXPECT_TRUE (compile_and_list ("(function () { 'use strict' })", { 0 }).status_flags & CBC_CODE_FLAGS_STRICT);

  /* an escape, or an expression the string starts, is no directive */
  EXPECT_FALSE (compile_and_list ("'use\\u0020strict'").status_flags & CBC_CODE_FLAGS_STRICT);
  // The comma case below has a line break after the string, yet no semicolon is inserted, because
  // a comma can continue the expression. The string is then an operand and no directive.
  EXPECT_FALSE (compile_and_list ("'use strict' + 1").status_flags & CBC_CODE_FLAGS_STRICT);
  EXPECT_FALSE (compile_and_list ("'use strict'\n, 1").status_flags & CBC_CODE_FLAGS_STRICT);
  EXPECT_FALSE (compile_and_list ("x; 'use strict'").status_flags & CBC_CODE_FLAGS_STRICT);
  // Strict code rejects `with`, so a clean compile shows that the parser itself stayed in sloppy
  // mode, not just that the final flag is unset.
  EXPECT_EQ (compile_and_list ("'use strict' + 1; with (a) {}").error, 0u);

  // Of several directives just the last is pushed, as each would overwrite the completion value of
  // the one before: 'a' leaves no trace in the first case. The cases that follow check that a
  // string held back this way is still emitted as the left operand when an operator, a comma or a
  // property access comes next.
  expect_listings ({
    { "'a'; 'b'; x", "PUSH_LITERAL \"b\"; POP_BLOCK; PUSH_LITERAL x; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "'a' + 1", "PUSH_LITERAL \"a\"; PUSH_NUMBER_POS_BYTE 1; ADD; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "'a'\n+ 1", "PUSH_LITERAL \"a\"; PUSH_NUMBER_POS_BYTE 1; ADD; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "'a'\n, b", "PUSH_LITERAL \"a\"; POP; PUSH_LITERAL b; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "'a'\nb", "PUSH_LITERAL \"a\"; POP_BLOCK; PUSH_LITERAL b; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "'a'.length", "PUSH_PROP_LITERAL_LITERAL \"a\" \"length\"; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "'a' = 1", "PUSH_LITERAL \"a\"; EXT_THROW_REFERENCE_ERROR; PUSH_NUMBER_POS_BYTE 1; ASSIGN_BLOCK; "
                 "RETURN_WITH_BLOCK" },
    /* function code has no completion value to set */
    { "(function () { 'a'; return 1 })", "PUSH_NUMBER_POS_BYTE 1; RETURN", { 0 } },
    { "(function () { 'a'.length })", "PUSH_PROP_LITERAL_LITERAL \"a\" \"length\"; POP; RETURN_WITH_BLOCK", { 0 } },
  });
}

/* Names that nested functions use must live in the environment of the enclosing function. */
TEST_F (ParserStatmTest, names_used_by_nested_functions_leave_the_registers)
{
  // The first two cases list both sides of one closure: the outer function defines a by name and
  // the inner one returns it by name, since a register of g cannot be reached from another
  // function. Without the inner function a becomes r0.
  expect_listings ({
    { "function g() { var a; return function () { return a } }", "DEFINE_VARS a; RETURN_WITH_LITERAL func", { 0 } },
    { "function g() { var a; return function () { return a } }", "RETURN_WITH_LITERAL a", { 0, 0 } },
    { "function g() { var a = 1; return a }", "PUSH_NUMBER_POS_BYTE 1; ASSIGN_SET_IDENT r0; RETURN_WITH_LITERAL r0",
      { 0 } },
  });

  // A function may run without a lexical environment of its own only if all its variables fit in
  // registers. Setting the flag for the closure case would leave the inner function no place to
  // find a.
  EXPECT_FALSE (compile_and_list ("function g() { var a; return function () { return a } }", { 0 }).status_flags
                & CBC_CODE_FLAGS_NO_LEXICAL_ENV);
  EXPECT_TRUE (compile_and_list ("function g() { var a = 1; return a }", { 0 }).status_flags
               & CBC_CODE_FLAGS_NO_LEXICAL_ENV);
}

class ParserStatmErrorTest : public ParserStatmTest, public ::testing::WithParamInterface<failure_case_t>
{
};

TEST_P (ParserStatmErrorTest, fails_with_its_code)
{
  const failure_case_t &test_case = GetParam ();

  // The source text is added to the message because the parameterised tests are numbered, and a
  // number alone does not tell which row failed.
  EXPECT_EQ (compile_and_list (test_case.source_p, {}, test_case.is_strict).error, test_case.error)
    << test_case.source_p;
}

// Each row pins the exact code, so the order of the checks matters. `if (a` lacks a right
// parenthesis, but `while (a` reports a missing expression, as a loop condition is first skipped
// and the source ends during the skip. A label that exists but marks no loop gives the label error
// for continue, not the outside-loop one. Parameters are read before a 'use strict' in the body is
// seen, so repeated or reserved names there are reported afterwards, under their own code.
const failure_case_t statement_failures[] = {
  /* labels, break and continue */
  { "L: L: x;", PARSER_FAIL_DUPLICATED_LABEL, false },
  { "L: { L: x }", PARSER_FAIL_DUPLICATED_LABEL, false },
  { "L: while (1) \\u004c: ;", PARSER_FAIL_DUPLICATED_LABEL, false },
  { "break L;", PARSER_FAIL_BREAK_LABEL_NOT_FOUND, false },
  { "x: while (1) { break y; }", PARSER_FAIL_BREAK_LABEL_NOT_FOUND, false },
  { "L: (function () { break L; })", PARSER_FAIL_BREAK_LABEL_NOT_FOUND, false },
  { "break;", PARSER_FAIL_BREAK_OUTSIDE_LOOP, false },
  { "{ break; }", PARSER_FAIL_BREAK_OUTSIDE_LOOP, false },
  { "while (1) (function () { break; })", PARSER_FAIL_BREAK_OUTSIDE_LOOP, false },
  { "continue;", PARSER_FAIL_CONTINUE_OUTSIDE_LOOP, false },
  { "switch (x) { case 1: continue; }", PARSER_FAIL_CONTINUE_OUTSIDE_LOOP, false },
  { "L: { continue L; }", PARSER_FAIL_CONTINUE_LABEL_NOT_FOUND, false },
  { "L: while (1) { M: { continue M; } }", PARSER_FAIL_CONTINUE_LABEL_NOT_FOUND, false },
  { "L: { while (1) { continue L; } }", PARSER_FAIL_CONTINUE_LABEL_NOT_FOUND, false },
  { "while (1) { continue L; }", PARSER_FAIL_CONTINUE_LABEL_NOT_FOUND, false },
  /* statement lists */
  { "return 1", PARSER_FAIL_RETURN_OUTSIDE_FUNCTION, false },
  { "}", PARSER_FAIL_UNMATCHED_RIGHT_BRACE, false },
  { "a; }", PARSER_FAIL_UNMATCHED_RIGHT_BRACE, false },
  { "{", PARSER_FAIL_PRIMARY_EXPECTED, false },
  { "if (a)", PARSER_FAIL_PRIMARY_EXPECTED, false },
  { "while (a)", PARSER_FAIL_PRIMARY_EXPECTED, false },
  { "function f() {", PARSER_FAIL_STATEMENT_EXPECTED, false },
  { "{ if (a) }", PARSER_FAIL_STATEMENT_EXPECTED, false },
  { "(function () { L: })", PARSER_FAIL_STATEMENT_EXPECTED, false },
  { "a b", PARSER_FAIL_SEMICOLON_EXPECTED, false },
  { "if (a) b c", PARSER_FAIL_SEMICOLON_EXPECTED, false },
  { "var a b", PARSER_FAIL_SEMICOLON_EXPECTED, false },
  { "var 1", PARSER_FAIL_IDENTIFIER_EXPECTED, false },
  { "var if", PARSER_FAIL_IDENTIFIER_EXPECTED, false },
  { "function () {}", PARSER_FAIL_IDENTIFIER_EXPECTED, false },
  { "throw\na", PARSER_FAIL_EXPRESSION_EXPECTED, false },
  { "do x; y", PARSER_FAIL_WHILE_EXPECTED, false },
  { "do x; while a", PARSER_FAIL_LEFT_PAREN_EXPECTED, false },
  /* heads */
  { "if a", PARSER_FAIL_LEFT_PAREN_EXPECTED, false },
  { "if (a", PARSER_FAIL_RIGHT_PAREN_EXPECTED, false },
  { "while a", PARSER_FAIL_LEFT_PAREN_EXPECTED, false },
  { "while (a", PARSER_FAIL_EXPRESSION_EXPECTED, false },
  { "with a", PARSER_FAIL_LEFT_PAREN_EXPECTED, false },
  { "for a", PARSER_FAIL_LEFT_PAREN_EXPECTED, false },
  { "for (a;;", PARSER_FAIL_EXPRESSION_EXPECTED, false },
  { "for (a b in c) ;", PARSER_FAIL_INVALID_EXPRESSION, false },
  { "for (a; b) ;", PARSER_FAIL_INVALID_EXPRESSION, false },
  { "for (var a, b in c) ;", PARSER_FAIL_IN_EXPECTED, false },
  { "for (a in b ;", PARSER_FAIL_RIGHT_PAREN_EXPECTED, false },
  { "for (a in b; c;) ;", PARSER_FAIL_RIGHT_PAREN_EXPECTED, false },
  /* try */
  { "try {}", PARSER_FAIL_CATCH_OR_FINALLY_EXPECTED, false },
  { "try {} x", PARSER_FAIL_CATCH_OR_FINALLY_EXPECTED, false },
  { "try x", PARSER_FAIL_LEFT_BRACE_EXPECTED, false },
  { "try {} catch e {}", PARSER_FAIL_LEFT_PAREN_EXPECTED, false },
  { "try {} catch (1) {}", PARSER_FAIL_IDENTIFIER_EXPECTED, false },
  { "try {} catch (e {}", PARSER_FAIL_RIGHT_PAREN_EXPECTED, false },
  { "try {} catch (e) x", PARSER_FAIL_LEFT_BRACE_EXPECTED, false },
  { "try {} finally x", PARSER_FAIL_LEFT_BRACE_EXPECTED, false },
  /* switch */
  { "switch x {}", PARSER_FAIL_LEFT_PAREN_EXPECTED, false },
  { "switch (x) y", PARSER_FAIL_LEFT_BRACE_EXPECTED, false },
  { "switch (x) { y }", PARSER_FAIL_CASE_OR_DEFAULT_EXPECTED, false },
  { "switch (x) { default: default: }", PARSER_FAIL_MULTIPLE_DEFAULTS, false },
  { "switch (x) { case 1 }", PARSER_FAIL_COLON_EXPECTED, false },
  { "switch (x) { default }", PARSER_FAIL_COLON_EXPECTED, false },
  { "switch (x) { case 1: a b }", PARSER_FAIL_INVALID_EXPRESSION, false },
  { "switch (x) { case 1:", PARSER_FAIL_EXPRESSION_EXPECTED, false },
  { "case 1:", PARSER_FAIL_CASE_OUTSIDE_SWITCH, false },
  { "switch (x) { case 1: { case 2: } }", PARSER_FAIL_CASE_OUTSIDE_SWITCH, false },
  { "default:", PARSER_FAIL_DEFAULT_OUTSIDE_SWITCH, false },
  { "switch (x) { case 1: if (a) default: }", PARSER_FAIL_DEFAULT_OUTSIDE_SWITCH, false },
  /* strict code */
  { "with (a) {}", PARSER_FAIL_WITH_IN_STRICT, true },
  { "'use strict'; with (a) {}", PARSER_FAIL_WITH_IN_STRICT, false },
  { "var eval", PARSER_FAIL_EVAL_IN_STRICT, true },
  { "var arguments", PARSER_FAIL_ARGUMENTS_IN_STRICT, true },
  { "function eval() {}", PARSER_FAIL_EVAL_IN_STRICT, true },
  { "try {} catch (arguments) {}", PARSER_FAIL_ARGUMENTS_IN_STRICT, true },
  { "for (var eval in o) ;", PARSER_FAIL_EVAL_IN_STRICT, true },
  { "(function (a, a) { 'use strict' })", PARSER_FAIL_NON_STRICT_PARAMETERS, false },
  { "function f(eval) { 'use strict'; }", PARSER_FAIL_NON_STRICT_PARAMETERS, false },
  { "(function eval() { 'use strict' })", PARSER_FAIL_NON_STRICT_PARAMETERS, false },
  { "'use strict'; 010", PARSER_FAIL_OCTAL_NUMBER_IN_STRICT, false },
};

// Every row becomes a test of its own, so a new failure case needs just a new row in the table.
INSTANTIATE_TEST_SUITE_P (Statements, ParserStatmErrorTest, ::testing::ValuesIn (statement_failures));

// Deep nesting must end in a parse error, not in a crash. Each construct is tried at a depth that
// has to compile and at one that has to be refused; the exact limit in between is left open.
TEST_F (ParserStatmTest, statement_nesting_is_bounded)
{
  const struct
  {
    const char *head_p, *middle_p, *tail_p;
    // This is the depth that must still compile. At 300 levels, with and try already take 600
    // operand-stack slots, which is why they get a smaller number than the others.
    size_t deep; /* with and try also hold operand-stack slots, two per level */
  } nestings[] = {
    { "{", "", "}", 1000 },       { "if (a) ", ";", "", 1000 }, { "while (a) ", ";", "", 1000 },
    { "with (a) ", ";", "", 300 }, { "try {", "", "} finally {}", 300 }, { "for (;;) ", ";", "", 1000 },
    { "do ", ";", " while (a);", 1000 },
  };

  for (const auto &nesting : nestings)
  {
    const std::string deep = repeated (nesting.head_p, nesting.middle_p, nesting.tail_p, nesting.deep);
    const std::string too_deep = repeated (nesting.head_p, nesting.middle_p, nesting.tail_p, 5000);

    EXPECT_EQ (compile_and_list (deep.c_str ()).error, 0u) << nesting.head_p;
    EXPECT_EQ (compile_and_list (too_deep.c_str ()).error, (uint32_t) PARSER_FAIL_STACK_TOO_DEEP) << nesting.head_p;
  }

  std::string labels;

  for (int i = 0; i < 5000; i++)
  {
    labels += "L" + std::to_string (i) + ": ";

    // At i equal to 999 the string holds 1000 labels, L0 to L999, and must compile; the full 5000
    // must not. The number in each name keeps them distinct, otherwise the duplicate-label error
    // would come first.
    if (i == 999)
    {
      EXPECT_EQ (compile_and_list ((labels + ";").c_str ()).error, 0u);
    }
  }
  EXPECT_EQ (compile_and_list ((labels + ";").c_str ()).error, (uint32_t) PARSER_FAIL_STACK_TOO_DEEP);

  /* a switch body is scanned once more by every switch around it, so few may nest */
  EXPECT_EQ (compile_and_list (repeated ("switch (a) { case 1: ", "", "}", 31).c_str ()).error, 0u);
  // 31 nested switches pass and 33 fail, so the bound lies between these two and a change of it
  // shows up here. Functions nested in while conditions have the same cost, because a condition is
  // skipped and then read again with everything inside it: 20 levels pass and 40 do not.
  EXPECT_EQ (compile_and_list (repeated ("switch (a) { case 1: ", "", "}", 33).c_str ()).error,
             (uint32_t) PARSER_FAIL_STACK_TOO_DEEP);
  EXPECT_EQ (compile_and_list (repeated ("while (function () { ", "", "}) ;", 40).c_str ()).error,
             (uint32_t) PARSER_FAIL_STACK_TOO_DEEP);
  EXPECT_EQ (compile_and_list (repeated ("while (function () { ", "", "}) ;", 20).c_str ()).error, 0u);

  /* a long else-if chain nests one record per branch */
  std::string chain = "if (a) x;";

  // The chain is long but not deep in braces: each else part holds the next if, so 2001 statements
  // are open when the last one is reached. Real programs do contain long chains, so they must not
  // hit the nesting bound early.
  for (int i = 0; i < 2000; i++)
  {
    chain += " else if (a) x;";
  }
  EXPECT_EQ (compile_and_list (chain.c_str ()).error, 0u);

  /* nested function declarations recurse: the native stack bound ends them */
  EXPECT_EQ (compile_and_list (repeated ("function f() {", "", "}", 100000).c_str ()).error,
             (uint32_t) PARSER_FAIL_STACK_TOO_DEEP);
  EXPECT_EQ (compile_and_list (repeated ("function f() {", "", "}", 30).c_str ()).error, 0u);
}

/* Loops and switch re-read skipped source: the text in between must compile exactly once. */
TEST_F (ParserStatmTest, skipped_source_is_compiled_once)
{
  // In `for (;;function () {}) ;` the entry jump goes to 3, past the update, so the function is
  // created from the second round on. The listing prints every function as func, so it cannot tell
  // whether a second copy was compiled.
  expect_listings ({
    { "while (function () { return 1 }) ;", "PUSH_LITERAL func; BRANCH_IF_TRUE_BACKWARD @0; RETURN_WITH_BLOCK" },
    { "for (;function () {};) ;", "PUSH_LITERAL func; BRANCH_IF_TRUE_BACKWARD @0; RETURN_WITH_BLOCK" },
    { "for (;;function () {}) ;", "JUMP_FORWARD @3; PUSH_LITERAL func; POP; JUMP_BACKWARD @1; RETURN_WITH_BLOCK" },
    { "switch (x) { case function () {}: }", "PUSH_TWO_LITERALS x func; STRICT_EQUAL; BRANCH_IF_TRUE_FORWARD @3; "
                                             "RETURN_WITH_BLOCK" },
  });

  /* and each of those programs holds exactly one function */
  EXPECT_EQ (compile_and_list ("while (function () { return 1 }) ;", { 1 }).listing, "");
  // Index 1 asks for a second function and the empty listing means there is none. Had the skipped
  // text been compiled in both readings, a duplicate would appear under this index.
  EXPECT_EQ (compile_and_list ("for (;;function () {}) ;", { 1 }).listing, "");
  EXPECT_EQ (compile_and_list ("switch (x) { case function () {}: }", { 1 }).listing, "");
}
} // namespace
