/* Structural check of compiled-code blocks: opcodes, literal operands and branch targets, nested blocks included. */
#ifndef COMPILED_CODE_CHECK_H
#define COMPILED_CODE_CHECK_H

#include <string>
#include <vector>

#include "parser-emit-fixture.h"

/* Returns an empty text for a sound block, else what is wrong. */
static inline std::string
compiled_code_problem (const ecma_compiled_code_t *compiled_code_p, uint32_t nesting = 0)
{
  /* Bounds the recursion: blocks that refer to each other in a ring end here with a problem text,
     not in endless calls. */
  if (nesting > 64)
  {
    return "nesting";
  }

  /* Tested before the view is built, so the checks below only see function blocks. */
  if (!(compiled_code_p->status_flags & CBC_CODE_FLAGS_FUNCTION))
  {
    return ""; /* a regular expression */
  }

  block_view_t view = block_view (compiled_code_p);

  if (view.size == 0 || view.size > PARSER_MAXIMUM_CODE_SIZE || compiled_code_p->refs == 0)
  {
    return "head";
  }

  /* Each range starts where the previous one ends, so equal ends mean an empty range. The last
     loop relies on this order when it subtracts register_end from an index. */
  if (!(view.argument_end <= view.register_end && view.register_end <= view.ident_end
        && view.ident_end <= view.const_literal_end && view.const_literal_end <= view.literal_end
        && view.literal_end <= PARSER_MAXIMUM_NUMBER_OF_LITERALS))
  {
    return "ranges";
  }

  if (view.register_end + view.stack_limit > PARSER_MAXIMUM_STACK_DEPTH + PARSER_MAXIMUM_NUMBER_OF_REGISTERS)
  {
    return "frame size";
  }

  const bool full = (view.status_flags & CBC_CODE_FLAGS_FULL_LIT_ENC) != 0;
  const std::vector<uint8_t> &code = view.code;
  std::vector<bool> starts (code.size () + 1, false);
  std::vector<std::pair<size_t, size_t>> branches; /* (instruction, target) */
  size_t at = 0;
  size_t code_end = code.size ();
  /* Code made only of padding leaves this value in place and so fails the closing return check. */
  uint8_t last_opcode = CBC_EXT_OPCODE;

  while (at < code.size ())
  {
    const size_t start = at;

    /* The compiler never writes CBC_EXT_NOP: two zero bytes, or a last zero byte, start the padding. */
    if (code[at] == CBC_EXT_OPCODE && (at + 1 == code.size () || code[at + 1] == CBC_EXT_NOP))
    {
      for (size_t i = at; i < code.size (); i++)
      {
        if (code[i] != 0)
        {
          return "padding";
        }
      }
      if (code.size () - at >= ZMEM_ALIGNMENT)
      {
        return "padding length";
      }
      /* Branch targets must lie before the padding, not just inside the block. */
      code_end = at;
      break;
    }

    uint8_t opcode = code[at++];
    uint8_t flags;

    starts[start] = true;
    /* Keeps the first byte, so an extended instruction at the end can't pass for a return,
       whatever its second byte is. */
    last_opcode = opcode;

    if (opcode == CBC_EXT_OPCODE)
    {
      if (at >= code.size ())
      {
        return "cut extended opcode";
      }
      opcode = code[at++];
      if (opcode >= CBC_EXT_END)
      {
        return "extended opcode " + std::to_string (opcode);
      }
      flags = cbc_ext_flags[opcode];
    }
    else
    {
      if (opcode >= CBC_END)
      {
        return "opcode " + std::to_string (opcode);
      }
      flags = cbc_flags[opcode];
    }

    uint32_t operands = CBC_LITERAL_ARG_COUNT (flags);

    const bool is_init_vars = code[start] == CBC_INITIALIZE_VARS;
    uint32_t first_var = 0;

    for (uint32_t i = 0; i < operands; i++)
    {
      if (at >= code.size ())
      {
        return "cut operand";
      }

      uint32_t index = code[at++];

      if (index >= (full ? CBC_FULL_LITERAL_ENCODING_LIMIT : CBC_SMALL_LITERAL_ENCODING_LIMIT))
      {
        if (at >= code.size ())
        {
          return "cut operand";
        }
        index = ((index << 8) | code[at++])
                - (full ? CBC_FULL_LITERAL_ENCODING_DELTA : CBC_SMALL_LITERAL_ENCODING_DELTA);
      }

      /* Registers share the index space with literals, so an index below register_end passes too. */
      if (index >= view.literal_end)
      {
        return "literal " + std::to_string (index) + " at " + std::to_string (start);
      }

      if (is_init_vars && i == 0)
      {
        first_var = index;
      }
      if (is_init_vars && i == 1)
      {
        if (index < first_var)
        {
          return "variable run";
        }
        /* Runs once, at i == 1, and lengthens the loop it is in. With a first variable of 3 and a
           last of 5, three more operands are read, for 3, 4 and 5. */
        operands += index - first_var + 1; /* one value per variable */
      }
    }

    /* Skipped without a bounds check: a missing byte puts at past the end, which the branch length
       test or the check after the loop reports. */
    if (flags & CBC_HAS_BYTE_ARG)
    {
      at++;
    }

    if (flags & CBC_HAS_BRANCH_ARG)
    {
      const uint32_t length = CBC_BRANCH_OFFSET_LENGTH (opcode);
      uint32_t offset = 0;

      if (length == 0 || at + length > code.size ())
      {
        return "cut branch";
      }
      for (uint32_t i = 0; i < length; i++)
      {
        /* Highest byte first: 1 then 2 gives 258. */
        offset = (offset << 8) | code[at++];
      }
      if (CBC_BRANCH_IS_FORWARD (flags))
      {
        if (offset == 0)
        {
          return "forward branch of 0";
        }
        /* Offsets count from the first byte of the instruction, extended prefix included. The
           target may not be decoded yet, so it is only stored here. */
        branches.push_back ({ start, start + offset });
      }
      else
      {
        /* Keeps the unsigned subtraction below from wrapping. */
        if (offset > start)
        {
          return "backward branch before the code";
        }
        branches.push_back ({ start, start - offset });
      }
    }
  }

  if (at > code.size ())
  {
    return "cut instruction";
  }

  if (last_opcode != CBC_RETURN && last_opcode != CBC_RETURN_WITH_BLOCK && last_opcode != CBC_RETURN_WITH_LITERAL)
  {
    return "no closing return";
  }

  /* Needs the finished starts table. The code_end test comes first because a forward target can
     lie beyond the table. */
  for (const auto &branch : branches)
  {
    if (branch.second >= code_end || !starts[branch.second])
    {
      return "branch at " + std::to_string (branch.first) + " to " + std::to_string (branch.second);
    }
  }

  for (uint32_t index = view.const_literal_end; index < view.literal_end; index++)
  {
    /* The literals array has no slots for registers: with register_end 2, index 7 is in slot 5. */
    const ecma_compiled_code_t *nested_p =
      zmem_cp_get<ecma_compiled_code_t> (view.literals[index - view.register_end]);

    /* A block may list itself among its literals; following that entry would only repeat this
       check. */
    if (nested_p != compiled_code_p)
    {
      std::string problem = compiled_code_problem (nested_p, nesting + 1);

      if (!problem.empty ())
      {
        return "nested " + std::to_string (index) + ": " + problem;
      }
    }
  }

  return "";
}

#endif /* !COMPILED_CODE_CHECK_H */
