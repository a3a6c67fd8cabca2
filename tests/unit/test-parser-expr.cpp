/* Expression parser: byte-code listings of expressions of every form, and the expressions that must not compile. */
#include <gtest/gtest.h>

#include <string>

#include "parser-listing.h"

namespace
{
using ParserExprTest = ParserListingTest;

/* Script code keeps every name in the environment, so names stand for themselves. */
TEST_F (ParserExprTest, literal_pushes_merge_up_to_three)
{
  // A listing is the expected instructions joined by "; ". Names print bare and strings print in
  // quotes, which tells a.b (key "b") from a[b] (key b). f(a, b, c, d) pushes five literals, and
  // since one instruction holds at most three, they split into three and two. Merging can cost a
  // later fusion: in x + a[b] the three names share one push, so the property read is a plain
  // PUSH_PROP with no operands of its own.
  expect_listings ({
    { "a + b", "ADD_TWO_LITERALS a b; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "a + 1", "PUSH_LITERAL a; PUSH_NUMBER_POS_BYTE 1; ADD; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "f(a, b, c, d)", "PUSH_THREE_LITERALS f a b; PUSH_TWO_LITERALS c d; CALL_BLOCK 4; RETURN_WITH_BLOCK" },
    { "[a, 'b', c]", "CREATE_ARRAY; PUSH_THREE_LITERALS a \"b\" c; ARRAY_APPEND 3; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "this.x", "PUSH_PROP_THIS_LITERAL \"x\"; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "this[x]", "PUSH_PROP_THIS_LITERAL x; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "a.b.c", "PUSH_PROP_LITERAL_LITERAL a \"b\"; PUSH_PROP_LITERAL \"c\"; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "a[b]", "PUSH_PROP_LITERAL_LITERAL a b; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "x + a[b]", "PUSH_THREE_LITERALS x a b; PUSH_PROP; ADD; POP_BLOCK; RETURN_WITH_BLOCK" },
    /* eval is pushed alone, so that the call sees it */
    { "eval(x)", "PUSH_LITERAL eval; PUSH_LITERAL x; EVAL; CALL1_BLOCK; RETURN_WITH_BLOCK" },
    { "a + eval", "PUSH_LITERAL a; ADD_RIGHT_LITERAL eval; POP_BLOCK; RETURN_WITH_BLOCK" },
  });
}

// A sign directly before a number literal is folded into the constant, even twice, so - -5 becomes
// 5. Parentheses stop the folding, and -(1) keeps its NEGATE. Member access and calls bind tighter
// than a sign: folding -2[0] would read a property of -2 instead of negating the property of 2.
TEST_F (ParserExprTest, numbers)
{
  // The byte forms cover magnitudes 1 to 256 and zero has its own instruction, so 256 and -256 are
  // the last values to fit, while 257 and -257 become literals. -0 must stay a literal, because
  // PUSH_NUMBER_0 would lose the sign, which 1/x can observe.
  expect_listings ({
    { "0", "PUSH_NUMBER_0; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "-5", "PUSH_NUMBER_NEG_BYTE -5; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "- -5", "PUSH_NUMBER_POS_BYTE 5; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "+5", "PUSH_NUMBER_POS_BYTE 5; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "-0", "PUSH_LITERAL -0; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "256", "PUSH_NUMBER_POS_BYTE 256; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "-256", "PUSH_NUMBER_NEG_BYTE -256; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "257", "PUSH_LITERAL 257; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "-257", "PUSH_LITERAL -257; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "1.5", "PUSH_LITERAL 1.5; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "-(1)", "PUSH_NUMBER_POS_BYTE 1; NEGATE; POP_BLOCK; RETURN_WITH_BLOCK" },
    /* a sign is not folded when the number is the object of a member access or call */
    { "typeof -1..toString()",
      "PUSH_NUMBER_POS_BYTE 1; PUSH_PROP_LITERAL_REFERENCE \"toString\"; CALL0_PROP_PUSH_RESULT; NEGATE; TYPEOF; "
      "POP_BLOCK; RETURN_WITH_BLOCK" },
    { "-2[0]", "PUSH_NUMBER_POS_BYTE 2; PUSH_NUMBER_0; PUSH_PROP; NEGATE; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "+1 (x)", "PUSH_NUMBER_POS_BYTE 1; PUSH_LITERAL x; CALL1_PUSH_RESULT; PLUS; POP_BLOCK; RETURN_WITH_BLOCK" },
  });
}

// Statement results end in the block result, either through a separate POP_BLOCK or through an
// instruction whose _BLOCK suffix does both. When the value is used further, as in x = a++, the
// same operation appears in its _PUSH_RESULT form.
TEST_F (ParserExprTest, unary_operators)
{
  // typeof and delete must not read a plain name first: typeof of an undeclared name gives
  // "undefined" rather than throwing, and delete needs the binding, not its value. That is why
  // they have _IDENT forms. For a property, delete and ++ take the object and key as two stack
  // values, so a.b is pushed unresolved. delete 5 has no such pair, and EXT_PUSH_UNDEFINED_BASE
  // supplies the second value.
  expect_listings ({
    { "!a", "LOGICAL_NOT_LITERAL a; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "~f()", "PUSH_LITERAL f; CALL0_PUSH_RESULT; BIT_NOT; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "void 0", "PUSH_NUMBER_0; VOID; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "typeof x", "TYPEOF_IDENT x; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "typeof 'x'", "PUSH_LITERAL \"x\"; TYPEOF; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "a + typeof b", "PUSH_LITERAL a; TYPEOF_IDENT b; ADD; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "delete x", "DELETE_IDENT_PUSH_RESULT x; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "delete a.b", "PUSH_TWO_LITERALS a \"b\"; DELETE_PUSH_RESULT; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "delete 5", "PUSH_NUMBER_POS_BYTE 5; EXT_PUSH_UNDEFINED_BASE; DELETE_PUSH_RESULT; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "a++", "POST_INCR_IDENT_BLOCK a; RETURN_WITH_BLOCK" },
    { "--a", "PRE_DECR_IDENT_BLOCK a; RETURN_WITH_BLOCK" },
    { "++a.b", "PUSH_TWO_LITERALS a \"b\"; PRE_INCR_BLOCK; RETURN_WITH_BLOCK" },
    { "a[b]--", "PUSH_TWO_LITERALS a b; POST_DECR_BLOCK; RETURN_WITH_BLOCK" },
    { "f()[0]++", "PUSH_LITERAL f; CALL0_PUSH_RESULT; PUSH_NUMBER_0; POST_INCR_BLOCK; RETURN_WITH_BLOCK" },
    { "x = a++", "POST_INCR_IDENT_PUSH_RESULT a; ASSIGN_SET_IDENT_BLOCK x; RETURN_WITH_BLOCK" },
    /* not a reference: it compiles and throws when it runs */
    { "5++", "PUSH_NUMBER_POS_BYTE 5; EXT_THROW_REFERENCE_ERROR; POST_INCR_BLOCK; RETURN_WITH_BLOCK" },
    /* a line break ends the expression before ++ */
    { "a\n++b", "PUSH_LITERAL a; POP_BLOCK; PRE_INCR_IDENT_BLOCK b; RETURN_WITH_BLOCK" },
  });
}

// The target is compiled before the right side but must not be read. Its last property access is
// therefore held back and becomes the store: in a.b.c = 1, a.b is read, 1 is pushed and "c" ends
// up in the assignment instruction.
TEST_F (ParserExprTest, assignments_of_every_target_kind)
{
  // A fixed property name can move into the store when the object is this or a computed value. A
  // key such as c in a.b[c] is a variable, so it is pushed before the right side to keep the
  // evaluation order of the language. Parentheses alone leave (a) a reference, while a comma
  // expression yields a value. For targets that are not references, the throw stands where the key
  // would be, after the target has run and before the right side: f() = 1 calls f first.
  expect_listings ({
    { "a = b", "ASSIGN_LITERAL_SET_IDENT_BLOCK b a; RETURN_WITH_BLOCK" },
    { "a = 1", "PUSH_NUMBER_POS_BYTE 1; ASSIGN_SET_IDENT_BLOCK a; RETURN_WITH_BLOCK" },
    { "a = b = c", "ASSIGN_LITERAL_SET_IDENT_PUSH_RESULT c b; ASSIGN_SET_IDENT_BLOCK a; RETURN_WITH_BLOCK" },
    { "x + (a = 1)", "PUSH_LITERAL x; PUSH_NUMBER_POS_BYTE 1; ASSIGN_SET_IDENT_PUSH_RESULT a; ADD; POP_BLOCK; "
                     "RETURN_WITH_BLOCK" },
    { "a.b = c", "PUSH_THREE_LITERALS a \"b\" c; ASSIGN_BLOCK; RETURN_WITH_BLOCK" },
    { "a[b] = c", "PUSH_THREE_LITERALS a b c; ASSIGN_BLOCK; RETURN_WITH_BLOCK" },
    { "f().x = 1", "PUSH_LITERAL f; CALL0_PUSH_RESULT; PUSH_NUMBER_POS_BYTE 1; ASSIGN_PROP_LITERAL_BLOCK \"x\"; "
                   "RETURN_WITH_BLOCK" },
    { "a.b[c] = 1", "PUSH_PROP_LITERAL_LITERAL a \"b\"; PUSH_LITERAL c; PUSH_NUMBER_POS_BYTE 1; ASSIGN_BLOCK; "
                    "RETURN_WITH_BLOCK" },
    { "a.b.c = 1", "PUSH_PROP_LITERAL_LITERAL a \"b\"; PUSH_NUMBER_POS_BYTE 1; ASSIGN_PROP_LITERAL_BLOCK \"c\"; "
                   "RETURN_WITH_BLOCK" },
    { "f()[g()] = 1", "PUSH_LITERAL f; CALL0_PUSH_RESULT; PUSH_LITERAL g; CALL0_PUSH_RESULT; PUSH_NUMBER_POS_BYTE 1; "
                      "ASSIGN_BLOCK; RETURN_WITH_BLOCK" },
    { "this.x = 1", "PUSH_NUMBER_POS_BYTE 1; ASSIGN_PROP_THIS_LITERAL_BLOCK \"x\"; RETURN_WITH_BLOCK" },
    { "this[x] = 1", "PUSH_THIS_LITERAL x; PUSH_NUMBER_POS_BYTE 1; ASSIGN_BLOCK; RETURN_WITH_BLOCK" },
    /* a key given by a number literal is pushed and stored like any key value */
    { "a.b[1000] = 1", "PUSH_PROP_LITERAL_LITERAL a \"b\"; PUSH_LITERAL 1000; PUSH_NUMBER_POS_BYTE 1; ASSIGN_BLOCK; "
                       "RETURN_WITH_BLOCK" },
    { "this[1.5] = 1", "PUSH_THIS_LITERAL 1.5; PUSH_NUMBER_POS_BYTE 1; ASSIGN_BLOCK; RETURN_WITH_BLOCK" },
    /* not references: they compile and throw ReferenceError when run */
    { "5 = 1", "PUSH_NUMBER_POS_BYTE 5; EXT_THROW_REFERENCE_ERROR; PUSH_NUMBER_POS_BYTE 1; ASSIGN_BLOCK; "
               "RETURN_WITH_BLOCK" },
    { "f() = 1", "PUSH_LITERAL f; CALL0_PUSH_RESULT; EXT_THROW_REFERENCE_ERROR; PUSH_NUMBER_POS_BYTE 1; ASSIGN_BLOCK; "
                 "RETURN_WITH_BLOCK" },
    { "(a) = 1", "PUSH_NUMBER_POS_BYTE 1; ASSIGN_SET_IDENT_BLOCK a; RETURN_WITH_BLOCK" },
    { "(a, b) = 1", "PUSH_LITERAL a; POP; PUSH_LITERAL b; EXT_THROW_REFERENCE_ERROR; PUSH_NUMBER_POS_BYTE 1; "
                    "ASSIGN_BLOCK; RETURN_WITH_BLOCK" },
  });
}

// A compound assignment reads its target once and later writes to the same place. The _REFERENCE
// pushes leave both the reference and the current value, so f()[x] |= y calls f a single time.
TEST_F (ParserExprTest, compound_assignments)
{
  // A literal right operand is fused into the assignment, as b is in a += b, while a small number
  // is pushed separately. In x = a %= b the inner assignment must leave its result on the stack
  // for the outer one, hence _PUSH_RESULT in the middle and _BLOCK at the end.
  expect_listings ({
    { "a += b", "PUSH_IDENT_REFERENCE a; EXT_ASSIGN_ADD_LITERAL_BLOCK b; RETURN_WITH_BLOCK" },
    { "a *= 2", "PUSH_IDENT_REFERENCE a; PUSH_NUMBER_POS_BYTE 2; EXT_ASSIGN_MULTIPLY_BLOCK; RETURN_WITH_BLOCK" },
    { "a.b -= 2", "PUSH_PROP_LITERAL_LITERAL_REFERENCE a \"b\"; PUSH_NUMBER_POS_BYTE 2; EXT_ASSIGN_SUBTRACT_BLOCK; "
                  "RETURN_WITH_BLOCK" },
    { "f()[x] |= y", "PUSH_LITERAL f; CALL0_PUSH_RESULT; PUSH_PROP_LITERAL_REFERENCE x; EXT_ASSIGN_BIT_OR_LITERAL_BLOCK y; "
                     "RETURN_WITH_BLOCK" },
    { "this.x >>>= 1", "PUSH_PROP_THIS_LITERAL_REFERENCE \"x\"; PUSH_NUMBER_POS_BYTE 1; EXT_ASSIGN_UNS_RIGHT_SHIFT_BLOCK; "
                       "RETURN_WITH_BLOCK" },
    { "x = a %= b", "PUSH_IDENT_REFERENCE a; EXT_ASSIGN_MODULO_LITERAL_PUSH_RESULT b; ASSIGN_SET_IDENT_BLOCK x; "
                    "RETURN_WITH_BLOCK" },
    { "5 ^= 1", "PUSH_NUMBER_POS_BYTE 5; EXT_THROW_REFERENCE_ERROR; PUSH_PROP_REFERENCE; PUSH_NUMBER_POS_BYTE 1; "
                "EXT_ASSIGN_BIT_XOR_BLOCK; RETURN_WITH_BLOCK" },
  });
}

// The instructions are in postfix order, so the operator that binds tightest comes out first. For
// a | b ^ c & d that is &, then ^, then |. Equal precedence groups to the left: a - b - c
// subtracts b before c.
TEST_F (ParserExprTest, binary_operators_by_precedence)
{
  // The pushes of a - b * c merge into one instruction for three literals, so MULTIPLY and
  // SUBTRACT both work from the stack. In a comma expression the left value has to be dropped: a
  // needs a POP, while a = 1 uses the assignment form that leaves no result and needs none.
  expect_listings ({
    { "a - b - c", "SUBTRACT_TWO_LITERALS a b; SUBTRACT_RIGHT_LITERAL c; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "a - b * c", "PUSH_THREE_LITERALS a b c; MULTIPLY; SUBTRACT; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "a * b + c * d", "MULTIPLY_TWO_LITERALS a b; MULTIPLY_TWO_LITERALS c d; ADD; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "a < b == c in d", "LESS_TWO_LITERALS a b; IN_TWO_LITERALS c d; EQUAL; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "a | b ^ c & d", "PUSH_THREE_LITERALS a b c; BIT_AND_RIGHT_LITERAL d; BIT_XOR; BIT_OR; POP_BLOCK; "
                       "RETURN_WITH_BLOCK" },
    { "a instanceof b !== c << 1", "INSTANCEOF_TWO_LITERALS a b; PUSH_LITERAL c; PUSH_NUMBER_POS_BYTE 1; LEFT_SHIFT; "
                                   "STRICT_NOT_EQUAL; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "(a + b) * c", "ADD_TWO_LITERALS a b; MULTIPLY_RIGHT_LITERAL c; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "a, b", "PUSH_LITERAL a; POP; PUSH_LITERAL b; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "a = 1, b", "PUSH_NUMBER_POS_BYTE 1; ASSIGN_SET_IDENT a; PUSH_LITERAL b; POP_BLOCK; RETURN_WITH_BLOCK" },
  });
}

// The number after @ is the index, counted from zero, of the target instruction in the same
// listing. In a && b the branch is at 1 and @3 is POP_BLOCK, just past the push of b at 2.
TEST_F (ParserExprTest, logical_operators_and_conditionals_branch)
{
  // The LOGICAL branches keep the tested value when they jump and drop it when they fall through,
  // so one value is left on either path. The conditional's branches consume the condition instead.
  // In a && b || c a false a jumps to @3, the || test, which falls through to c. A ! on the
  // condition emits no instruction of its own; it flips the branch to BRANCH_IF_TRUE_FORWARD.
  expect_listings ({
    { "a && b", "PUSH_LITERAL a; BRANCH_IF_LOGICAL_FALSE @3; PUSH_LITERAL b; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "a && b || c", "PUSH_LITERAL a; BRANCH_IF_LOGICAL_FALSE @3; PUSH_LITERAL b; BRANCH_IF_LOGICAL_TRUE @5; "
                     "PUSH_LITERAL c; POP_BLOCK; RETURN_WITH_BLOCK" },
    /* || groups to the right: both branches jump to the end */
    { "a || b || c", "PUSH_LITERAL a; BRANCH_IF_LOGICAL_TRUE @5; PUSH_LITERAL b; BRANCH_IF_LOGICAL_TRUE @5; "
                     "PUSH_LITERAL c; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "a ? b : c", "PUSH_LITERAL a; BRANCH_IF_FALSE_FORWARD @4; PUSH_LITERAL b; JUMP_FORWARD @5; PUSH_LITERAL c; "
                   "POP_BLOCK; RETURN_WITH_BLOCK" },
    { "!f() ? b : c", "PUSH_LITERAL f; CALL0_PUSH_RESULT; BRANCH_IF_TRUE_FORWARD @5; PUSH_LITERAL b; JUMP_FORWARD @6; "
                      "PUSH_LITERAL c; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "!a ? b : c", "PUSH_LITERAL a; BRANCH_IF_TRUE_FORWARD @4; PUSH_LITERAL b; JUMP_FORWARD @5; PUSH_LITERAL c; "
                    "POP_BLOCK; RETURN_WITH_BLOCK" },
    /* the condition is a || b; the assignment takes the conditional */
    { "x = a || b ? 1 : 2", "PUSH_LITERAL a; BRANCH_IF_LOGICAL_TRUE @3; PUSH_LITERAL b; BRANCH_IF_FALSE_FORWARD @6; "
                            "PUSH_NUMBER_POS_BYTE 1; JUMP_FORWARD @7; PUSH_NUMBER_POS_BYTE 2; "
                            "ASSIGN_SET_IDENT_BLOCK x; RETURN_WITH_BLOCK" },
    { "a ? b ? 1 : 2 : 3", "PUSH_LITERAL a; BRANCH_IF_FALSE_FORWARD @8; PUSH_LITERAL b; BRANCH_IF_FALSE_FORWARD @6; "
                           "PUSH_NUMBER_POS_BYTE 1; JUMP_FORWARD @7; PUSH_NUMBER_POS_BYTE 2; JUMP_FORWARD @9; "
                           "PUSH_NUMBER_POS_BYTE 3; POP_BLOCK; RETURN_WITH_BLOCK" },
  });
}

// Calls with zero, one or two arguments have their own instructions, and from three on the count
// is an operand. Construction has its own forms for zero and one, so new F(a, b) already uses NEW
// 2. It has no form here that stores the block result, and POP_BLOCK follows.
TEST_F (ParserExprTest, calls_and_construction)
{
  // A callee that is a property is pushed as a reference and called with a _PROP form, so that the
  // object becomes this. new takes the member path before the first argument list as its
  // constructor: new a.B(1).c constructs a.B and reads c from the result, and in new new F()()
  // each new claims one pair of parentheses. EVAL marks a call through the bare name eval,
  // parenthesised or not. o.eval(x) is an ordinary method call.
  expect_listings ({
    { "f()", "PUSH_LITERAL f; CALL0_BLOCK; RETURN_WITH_BLOCK" },
    { "f(1)", "PUSH_LITERAL f; PUSH_NUMBER_POS_BYTE 1; CALL1_BLOCK; RETURN_WITH_BLOCK" },
    { "f(a, b)", "PUSH_THREE_LITERALS f a b; CALL2_BLOCK; RETURN_WITH_BLOCK" },
    { "f(1, 2, 3)", "PUSH_LITERAL f; PUSH_NUMBER_POS_BYTE 1; PUSH_NUMBER_POS_BYTE 2; PUSH_NUMBER_POS_BYTE 3; "
                    "CALL_BLOCK 3; RETURN_WITH_BLOCK" },
    { "o.f()", "PUSH_PROP_LITERAL_LITERAL_REFERENCE o \"f\"; CALL0_PROP_BLOCK; RETURN_WITH_BLOCK" },
    { "o.f(1, 2)", "PUSH_PROP_LITERAL_LITERAL_REFERENCE o \"f\"; PUSH_NUMBER_POS_BYTE 1; PUSH_NUMBER_POS_BYTE 2; "
                   "CALL2_PROP_BLOCK; RETURN_WITH_BLOCK" },
    { "o[k](x, y, z)", "PUSH_PROP_LITERAL_LITERAL_REFERENCE o k; PUSH_THREE_LITERALS x y z; CALL_PROP_BLOCK 3; "
                       "RETURN_WITH_BLOCK" },
    { "this.f(x)", "PUSH_PROP_THIS_LITERAL_REFERENCE \"f\"; PUSH_LITERAL x; CALL1_PROP_BLOCK; RETURN_WITH_BLOCK" },
    { "f()()", "PUSH_LITERAL f; CALL0_PUSH_RESULT; CALL0_BLOCK; RETURN_WITH_BLOCK" },
    { "f().g()", "PUSH_LITERAL f; CALL0_PUSH_RESULT; PUSH_PROP_LITERAL_REFERENCE \"g\"; CALL0_PROP_BLOCK; "
                 "RETURN_WITH_BLOCK" },
    { "new F", "PUSH_LITERAL F; NEW0; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "new F()", "PUSH_LITERAL F; NEW0; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "new F(1)", "PUSH_LITERAL F; PUSH_NUMBER_POS_BYTE 1; NEW1; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "new F(a, b)", "PUSH_THREE_LITERALS F a b; NEW 2; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "new a.B(1).c", "PUSH_PROP_LITERAL_LITERAL a \"B\"; PUSH_NUMBER_POS_BYTE 1; NEW1; PUSH_PROP_LITERAL \"c\"; "
                      "POP_BLOCK; RETURN_WITH_BLOCK" },
    { "new new F()()", "PUSH_LITERAL F; NEW0; NEW0; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "(eval)(x)", "PUSH_LITERAL eval; PUSH_LITERAL x; EVAL; CALL1_BLOCK; RETURN_WITH_BLOCK" },
    { "o.eval(x)", "PUSH_PROP_LITERAL_LITERAL_REFERENCE o \"eval\"; PUSH_LITERAL x; CALL1_PROP_BLOCK; "
                   "RETURN_WITH_BLOCK" },
  });
}

// Property names are strings even when they are keywords, and numeric keys print without quotes.
// get is an accessor prefix only when a property name follows, so get: 1 defines a plain property.
// Outside strict code a repeated data property is stored twice and the later value wins.
TEST_F (ParserExprTest, object_array_and_template_literals)
{
  // A comma after an element ends it without adding a hole: [1,] appends one item, while [,]
  // appends one elision. Templates become additions that must start with a string. `${a}${b}`
  // compiles to (a + "") + b, because a + b with 1 and 2 would give 3 instead of "12". For the
  // same reason `${b}` alone still adds "" to convert the value.
  expect_listings ({
    { "({})", "CREATE_OBJECT; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "({a: 1, 'b': c, 3: d, if: e,})",
      "CREATE_OBJECT; PUSH_NUMBER_POS_BYTE 1; SET_PROPERTY \"a\"; PUSH_LITERAL c; SET_PROPERTY \"b\"; PUSH_LITERAL d; "
      "SET_PROPERTY 3; PUSH_LITERAL e; SET_PROPERTY \"if\"; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "({get a() { return 1 }, set a(v) {}})",
      "CREATE_OBJECT; EXT_SET_GETTER \"a\" func; EXT_SET_SETTER \"a\" func; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "({get 'a b'() {}, get 1() {}, set if(v) {}, get: 1})",
      "CREATE_OBJECT; EXT_SET_GETTER \"a b\" func; EXT_SET_GETTER 1 func; EXT_SET_SETTER \"if\" func; "
      "PUSH_NUMBER_POS_BYTE 1; SET_PROPERTY \"get\"; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "({a: 1, a: 2})", "CREATE_OBJECT; PUSH_NUMBER_POS_BYTE 1; SET_PROPERTY \"a\"; PUSH_NUMBER_POS_BYTE 2; "
                        "SET_PROPERTY \"a\"; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "[]", "CREATE_ARRAY; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "[,]", "CREATE_ARRAY; PUSH_ELISION; ARRAY_APPEND 1; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "[1,]", "CREATE_ARRAY; PUSH_NUMBER_POS_BYTE 1; ARRAY_APPEND 1; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "[1, , a]", "CREATE_ARRAY; PUSH_NUMBER_POS_BYTE 1; PUSH_ELISION; PUSH_LITERAL a; ARRAY_APPEND 3; POP_BLOCK; "
                  "RETURN_WITH_BLOCK" },
    { "`t`", "PUSH_LITERAL \"t\"; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "`a${b}c`", "ADD_TWO_LITERALS \"a\" b; ADD_RIGHT_LITERAL \"c\"; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "`${b}`", "ADD_TWO_LITERALS b \"\"; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "`${a}${b}`", "ADD_TWO_LITERALS a \"\"; ADD_RIGHT_LITERAL b; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "`a${f()}`", "PUSH_TWO_LITERALS \"a\" f; CALL0_PUSH_RESULT; ADD; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "`a${ {b: 1}.b }`", "PUSH_LITERAL \"a\"; CREATE_OBJECT; PUSH_NUMBER_POS_BYTE 1; SET_PROPERTY \"b\"; "
                          "PUSH_PROP_LITERAL \"b\"; ADD; POP_BLOCK; RETURN_WITH_BLOCK" },
  });
}

// Flushing every 64 items keeps the number of pending values on the operand stack bounded however
// long the literal is.
TEST_F (ParserExprTest, array_items_are_appended_in_runs_of_64)
{
  // The 130 items give two full runs and a rest of two: 64 + 64 + 2. The comma after the last item
  // adds no element, so the rest stays at two.
  std::string source = "[";
  std::string listing = "CREATE_ARRAY; ";

  for (int i = 1; i <= 130; i++)
  {
    source += "1,";
    listing += "PUSH_NUMBER_POS_BYTE 1; ";

    if (i == 64 || i == 128)
    {
      listing += "ARRAY_APPEND 64; ";
    }
  }

  source += "]";
  listing += "ARRAY_APPEND 2; POP_BLOCK; RETURN_WITH_BLOCK";
  // The case holds bare pointers into the two strings, so they are taken once both strings are
  // complete; appending afterwards could move the buffers.
  expect_listings ({ { source.c_str (), listing.c_str () } });
}

// func stands for a nested function's compiled code. The optional third member is a path of
// indices to the function to list, so { 0 } selects the first one inside the script. That is why x
// => x appears twice: once for the script that pushes the function and once for its body.
TEST_F (ParserExprTest, function_and_arrow_literals)
{
  // Parameters live in registers, printed as r0, r1 in order of declaration. An expression body
  // returns its value without a return statement, and a braced body needs one. An arrow body stops
  // at a comma, so f(a, b => b, c) passes three arguments. A list such as (a, b) can be judged
  // only by whether => comes after the closing parenthesis.
  expect_listings ({
    { "f = function () {}", "ASSIGN_LITERAL_SET_IDENT_BLOCK func f; RETURN_WITH_BLOCK" },
    { "f(function () {})", "PUSH_TWO_LITERALS f func; CALL1_BLOCK; RETURN_WITH_BLOCK" },
    { "x => x", "PUSH_LITERAL func; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "x => x", "RETURN_WITH_LITERAL r0", { 0 } },
    { "() => 1", "PUSH_NUMBER_POS_BYTE 1; RETURN", { 0 } },
    { "(a, b) => { return b; }", "RETURN_WITH_LITERAL r1", { 0 } },
    { "(a, b) => a + b", "ADD_TWO_LITERALS r0 r1; RETURN", { 0 } },
    { "(x) => x", "RETURN_WITH_LITERAL r0", { 0 } },
    { "f(a, b => b, c)", "PUSH_THREE_LITERALS f a func; PUSH_LITERAL c; CALL_BLOCK 3; RETURN_WITH_BLOCK" },
    /* a parenthesised comma list without => is a comma expression */
    { "(a, b)", "PUSH_LITERAL a; POP; PUSH_LITERAL b; POP_BLOCK; RETURN_WITH_BLOCK" },
    { "(a, b) * 2", "PUSH_LITERAL a; POP; PUSH_LITERAL b; PUSH_NUMBER_POS_BYTE 2; MULTIPLY; POP_BLOCK; "
                    "RETURN_WITH_BLOCK" },
  });
}

/* A nested function's code: a named expression knows itself; unused outer names become identifiers. */
TEST_F (ParserExprTest, nested_function_code)
{
  // The name of a function expression is initialised to the function itself before the body runs,
  // and it stays a named variable while the parameter a is r0. In a = b the operands read source
  // first, then target: r1 r0. An undeclared x is looked up by name.
  expect_listings ({
    { "(function f(a) { return f(a) })", "INITIALIZE_VAR f self; PUSH_TWO_LITERALS f r0; CALL1_PUSH_RESULT; RETURN",
      { 0 } },
    { "(function (a, b) { a = b; })", "ASSIGN_LITERAL_SET_IDENT r1 r0; RETURN_WITH_BLOCK", { 0 } },
    { "(function () { return x })", "RETURN_WITH_LITERAL x", { 0 } },
    { "(function () { return this.x })", "PUSH_PROP_THIS_LITERAL \"x\"; RETURN", { 0 } },
  });
}

// Registers cannot be reached by name at run time. Code that may look up variables indirectly must
// therefore keep them in an environment, and the status flags show what the parser decided.
TEST_F (ParserExprTest, arguments_and_eval_need_the_environment)
{
  const compile_result_t plain = compile_and_list ("(function (a) { return a })", { 0 });
  const compile_result_t with_arguments = compile_and_list ("(function (a) { return arguments })", { 0 });
  const compile_result_t strict_arguments = compile_and_list ("(function (a) { 'use strict'; return arguments })", { 0 });
  const compile_result_t with_eval = compile_and_list ("(function (a) { eval('a') })", { 0 });
  const compile_result_t arrow_arguments = compile_and_list ("a => arguments", { 0 });

  EXPECT_TRUE (plain.status_flags & CBC_CODE_FLAGS_NO_LEXICAL_ENV);
  EXPECT_FALSE (plain.status_flags & CBC_CODE_FLAGS_ARGUMENTS_NEEDED);

  // Outside strict code arguments[0] and a are the same variable, so writing one changes the
  // other. The mapping needs a in the environment rather than in a register.
  EXPECT_TRUE (with_arguments.status_flags & CBC_CODE_FLAGS_ARGUMENTS_NEEDED);
  EXPECT_TRUE (with_arguments.status_flags & CBC_CODE_FLAGS_MAPPED_ARGS);
  EXPECT_FALSE (with_arguments.status_flags & CBC_CODE_FLAGS_NO_LEXICAL_ENV);

  // In strict code the arguments object is an independent copy of the values, so it is created
  // without the mapping.
  EXPECT_TRUE (strict_arguments.status_flags & CBC_CODE_FLAGS_ARGUMENTS_NEEDED);
  EXPECT_FALSE (strict_arguments.status_flags & CBC_CODE_FLAGS_MAPPED_ARGS);

  // The text given to eval is unknown at parse time and may name arguments or a local variable, so
  // the function is prepared for both.
  EXPECT_TRUE (with_eval.status_flags & CBC_CODE_FLAGS_ARGUMENTS_NEEDED);
  EXPECT_FALSE (with_eval.status_flags & CBC_CODE_FLAGS_NO_LEXICAL_ENV);
  // The search text stops at CALL1 so that it matches whichever suffix the call carries.
  EXPECT_NE (with_eval.listing.find ("EVAL; CALL1"), std::string::npos) << with_eval.listing;

  /* an arrow function has no arguments object of its own */
  EXPECT_FALSE (arrow_arguments.status_flags & CBC_CODE_FLAGS_ARGUMENTS_NEEDED);
  EXPECT_EQ (arrow_arguments.listing, "RETURN_WITH_LITERAL arguments");
}

// Inside with, a bare name may turn out to be a property of the object, and then that object must
// be this for the call. The callee is pushed as a reference and called like a method, while the
// arguments a and b are read as usual.
TEST_F (ParserExprTest, calls_inside_with_take_this_from_the_reference)
{
  // The operand of EXT_WITH_CREATE_CONTEXT is the index just past CONTEXT_END: in the first
  // listing CONTEXT_END is at 4 and the target is @5. In the second, the inner call f(b) completes
  // before the outer one, each with its own reference.
  expect_listings ({
    { "with (o) f()", "PUSH_LITERAL o; EXT_WITH_CREATE_CONTEXT @5; PUSH_IDENT_REFERENCE f; CALL0_PROP_BLOCK; "
                      "CONTEXT_END; RETURN_WITH_BLOCK" },
    { "with (o) g(a, f(b))", "PUSH_LITERAL o; EXT_WITH_CREATE_CONTEXT @9; PUSH_IDENT_REFERENCE g; PUSH_LITERAL a; "
                             "PUSH_IDENT_REFERENCE f; PUSH_LITERAL b; CALL1_PROP_PUSH_RESULT; CALL2_PROP_BLOCK; "
                             "CONTEXT_END; RETURN_WITH_BLOCK" },
    /* a function inside with looks its callees up the same way */
    { "with (o) (function () { f() })", "PUSH_IDENT_REFERENCE f; CALL0_PROP; RETURN_WITH_BLOCK", { 0 } },
  });
}

// The counterpart of the strict rows in expression_failures: eval = 1 appears in both places, and
// strictness alone decides between a listing and an error.
TEST_F (ParserExprTest, eval_and_arguments_are_plain_targets_outside_strict_code)
{
  /* outside strict code these compile */
  expect_listings ({
    { "eval = 1", "PUSH_NUMBER_POS_BYTE 1; ASSIGN_SET_IDENT_BLOCK eval; RETURN_WITH_BLOCK" },
    { "arguments++", "POST_INCR_IDENT_BLOCK arguments; RETURN_WITH_BLOCK" },
  });
}

// Combining the fixture with the parameter interface gives the test body both compile_and_list and
// GetParam.
class ParserExprErrorTest : public ParserExprTest, public ::testing::WithParamInterface<failure_case_t>
{
};

TEST_P (ParserExprErrorTest, fails_with_its_code)
{
  const failure_case_t &test_case = GetParam ();

  // The empty path selects the script itself. is_strict makes the source start out strict, so rows
  // that carry their own 'use strict' directive pass false.
  EXPECT_EQ (compile_and_list (test_case.source_p, {}, test_case.is_strict).error, test_case.error)
    << test_case.source_p;
}

// Each row gives the source, the expected error and whether parsing starts in strict mode. Some
// errors arise later than they seem: a.if. fails at the second dot, since keywords are allowed
// after the first, and (a, 1) => a is a complete comma expression followed by a stray =>. In
// "`${a`" the second backtick opens a new template that never ends. delete eval reports the eval
// error, not the delete one. A getter and setter may share a name, but a data property may not
// join an accessor in either mode.
const failure_case_t expression_failures[] = {
  { "a ? b c", PARSER_FAIL_CONDITIONAL_COLON_EXPECTED, false },
  { "a ? b, c : d", PARSER_FAIL_CONDITIONAL_COLON_EXPECTED, false },
  { "[a b]", PARSER_FAIL_ARRAY_SEPARATOR_EXPECTED, false },
  { "({a b})", PARSER_FAIL_COLON_EXPECTED, false },
  { "({a: 1 b: 2})", PARSER_FAIL_OBJECT_SEPARATOR_EXPECTED, false },
  { "({,})", PARSER_FAIL_PROPERTY_NAME_EXPECTED, false },
  { "({get})", PARSER_FAIL_PROPERTY_NAME_EXPECTED, false },
  { "a[b", PARSER_FAIL_RIGHT_SQUARE_EXPECTED, false },
  { "(a", PARSER_FAIL_RIGHT_PAREN_EXPECTED, false },
  { "((a)", PARSER_FAIL_RIGHT_PAREN_EXPECTED, false },
  { "f(a", PARSER_FAIL_RIGHT_PAREN_EXPECTED, false },
  { "f(a,)", PARSER_FAIL_PRIMARY_EXPECTED, false },
  { "`${a`", PARSER_FAIL_UNTERMINATED_STRING, false },
  { "`${a b}`", PARSER_FAIL_RIGHT_BRACE_EXPECTED, false },
  { "`${}`", PARSER_FAIL_PRIMARY_EXPECTED, false },
  { "a +", PARSER_FAIL_PRIMARY_EXPECTED, false },
  { "new +a", PARSER_FAIL_PRIMARY_EXPECTED, false },
  { "a.if.", PARSER_FAIL_IDENTIFIER_EXPECTED, false },
  { "a. 1", PARSER_FAIL_IDENTIFIER_EXPECTED, false },
  { "()", PARSER_FAIL_PRIMARY_EXPECTED, false },
  { "(a, 1) => a", PARSER_FAIL_SEMICOLON_EXPECTED, false },
  { "/(/", PARSER_FAIL_INVALID_REGEXP, false },
  /* strict code */
  { "eval = 1", PARSER_FAIL_EVAL_ASSIGNMENT_IN_STRICT, true },
  { "a, eval += 1", PARSER_FAIL_EVAL_ASSIGNMENT_IN_STRICT, true },
  { "arguments = 1", PARSER_FAIL_ARGUMENTS_ASSIGNMENT_IN_STRICT, true },
  { "++eval", PARSER_FAIL_EVAL_ASSIGNMENT_IN_STRICT, true },
  { "arguments--", PARSER_FAIL_ARGUMENTS_ASSIGNMENT_IN_STRICT, true },
  { "delete x", PARSER_FAIL_DELETE_IDENT_IN_STRICT, true },
  { "delete (x)", PARSER_FAIL_DELETE_IDENT_IN_STRICT, true },
  { "delete eval", PARSER_FAIL_EVAL_ASSIGNMENT_IN_STRICT, true },
  { "'use strict'; (function () { eval = 1 })", PARSER_FAIL_EVAL_ASSIGNMENT_IN_STRICT, false },
  { "(function () { 'use strict'; delete a })", PARSER_FAIL_DELETE_IDENT_IN_STRICT, false },
  /* object literal properties */
  { "({a: 1, a: 2})", PARSER_FAIL_PROPERTY_CONFLICT, true },
  { "({a: 1, get a() {}})", PARSER_FAIL_PROPERTY_CONFLICT, false },
  { "({get a() {}, a: 1})", PARSER_FAIL_PROPERTY_CONFLICT, false },
  { "({get a() {}, get a() {}})", PARSER_FAIL_PROPERTY_CONFLICT, false },
  { "({set a(v) {}, set a(v) {}})", PARSER_FAIL_PROPERTY_CONFLICT, false },
  { "({get a() {}, set a(v) {}, get a() {}})", PARSER_FAIL_PROPERTY_CONFLICT, false },
  { "({get 'a'() {}, 'a': 1})", PARSER_FAIL_PROPERTY_CONFLICT, false },
  /* accessor arity */
  { "({get a(x) {}})", PARSER_FAIL_GETTER_HAS_ARGUMENTS, false },
  { "({set a() {}})", PARSER_FAIL_SETTER_NOT_ONE_ARGUMENT, false },
  { "({set a(x, y) {}})", PARSER_FAIL_SETTER_NOT_ONE_ARGUMENT, false },
};

// The tests are numbered by position in the table, so inserting a row in the middle renumbers the
// ones after it.
INSTANTIATE_TEST_SUITE_P (Expressions, ParserExprErrorTest, ::testing::ValuesIn (expression_failures));

/* Limits end in a SyntaxError: counts, operand stack depth and native nesting. */
std::string
call_with_arguments (size_t count)
{
  // A count of 3 gives f(a,a,a) and a count of 0 gives f(). The text can also follow "new " to
  // form a construction.
  std::string text = "f(";

  for (size_t i = 0; i < count; i++)
  {
    text += (i == 0) ? "a" : ",a";
  }
  return text + ")";
}

TEST_F (ParserExprTest, limits_end_in_a_syntax_error)
{
  // An error of 0 means the source compiled. 255 arguments is the last accepted count and 256 the
  // first refused, for calls and construction alike.
  EXPECT_EQ (compile_and_list (call_with_arguments (255).c_str ()).error, 0u);
  EXPECT_EQ (compile_and_list (call_with_arguments (256).c_str ()).error, (uint32_t) PARSER_FAIL_TOO_MANY_CALL_ARGUMENTS);
  EXPECT_EQ (compile_and_list (("new " + call_with_arguments (256)).c_str ()).error,
             (uint32_t) PARSER_FAIL_TOO_MANY_CALL_ARGUMENTS);

  /* groupings keep the left operands on the operand stack without native recursion */
  EXPECT_EQ (compile_and_list (repeated ("a+(", "a", ")", 1000).c_str ()).error, 0u);
  // Every level leaves one a waiting, so 1000 levels hold 1001 operands with the innermost and
  // 1030 levels hold 1031. The limit lies between them, and a change in operand stack use per
  // level could move either result.
  EXPECT_EQ (compile_and_list (repeated ("a+(", "a", ")", 1030).c_str ()).error, (uint32_t) PARSER_FAIL_STACK_TOO_DEEP);

  /* sub-expressions recurse: the native stack bound ends them */
  const struct
  {
    // The head and tail are repeated around one middle: two levels of the first entry read
    // a[a[0]]. The function entry has an empty middle because an empty body is valid, and the
    // arrow entry has an empty tail because nothing closes it.
    const char *head_p, *middle_p, *tail_p;
  } nestings[] = {
    { "a[", "0", "]" },        { "f(", "0", ")" },  { "a?", "0", ":0" },        { "[", "0", "]" },
    { "({a:", "0", "})" },     { "`${", "0", "}`" }, { "(function(){", "", "})" }, { "x=>", "x", "" },
    { "!(a?", "0", ":0)" },
  };

  for (const auto &nesting : nestings)
  {
    const std::string source = repeated (nesting.head_p, nesting.middle_p, nesting.tail_p, 100000);

    // The parser has to return this error by itself. Without a bound, 100000 levels of recursion
    // would exhaust the native stack and end the whole test program instead of failing one check.
    EXPECT_EQ (compile_and_list (source.c_str ()).error, (uint32_t) PARSER_FAIL_STACK_TOO_DEEP) << nesting.head_p;
  }

  /* and a modest depth of each compiles */
  for (const auto &nesting : nestings)
  {
    // This keeps the bound from being set so low that ordinary nesting fails, and it also shows
    // that each pattern is valid code, so the failure above comes from depth and not from syntax.
    const std::string source = repeated (nesting.head_p, nesting.middle_p, nesting.tail_p, 40);

    EXPECT_EQ (compile_and_list (source.c_str ()).error, 0u) << nesting.head_p;
  }
}
} // namespace
