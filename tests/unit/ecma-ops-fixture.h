/* Shared fixture of the object, function and environment tests: objects, names, host functions and fake code that the test releases for itself. */
#ifndef ECMA_OPS_FIXTURE_H
#define ECMA_OPS_FIXTURE_H

#include <string.h>

#include <string>
#include <vector>

#include "byte-code.h"
#include "ecma-exceptions.h"
#include "ecma-function-object.h"
#include "ecma-lex-env.h"
#include "ecma-objects-general.h"
#include "ecma-objects.h"
#include "ecma-value-fixture.h"

class ecma_ops_test : public ecma_value_test
{
protected:
  void TearDown () override
  {
    EXPECT_EQ (ZORVY_CONTEXT (ecma_call_stack_base), 0u);
    ecma_value_test::TearDown ();
  }

  /* The test keeps one reference until it ends. */
  ecma_object_t *hold (ecma_object_t *object_p)
  {
    /* No reference is added here: the caller hands over its own. Holding the same object twice
       needs two references, since TearDown releases it once per entry. */
    held_objects.push_back (object_p);
    return object_p;
  }

  /* Takes over the reference that the value carries, such as the result of a call, so the caller
     must not free the value afterwards. */
  ecma_object_t *hold (ecma_value_t object_value)
  {
    EXPECT_TRUE (ecma_is_value_object (object_value));
    return hold (ecma_get_object_from_value (object_value));
  }

  /* Without an argument the object has no prototype, so lookups on it end at its own properties. */
  ecma_object_t *object (ecma_object_t *prototype_p = NULL)
  {
    return hold (ecma_create_object (prototype_p, 0, ECMA_OBJECT_TYPE_GENERAL));
  }

  /* ecma_builtin_get hands out a counted reference, which bind below drops by hand; here the held
     list does it. */
  ecma_object_t *builtin (ecma_builtin_ident_t id)
  {
    return hold (ecma_builtin_get (id));
  }

  /* A name; heap strings stay alive until the test ends. */
  ecma_string_t *name (const char *text_p)
  {
    ecma_string_t *string_p =
      ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) text_p, (lit_utf8_byte_count_t) strlen (text_p));
    /* Each call records a reference of its own, also when the same text is asked for again. */
    held_strings.push_back (string_p);
    return string_p;
  }

  /* The value shares the reference recorded by name, so the test must not free it, unlike a value
     from str. */
  ecma_value_t name_value (const char *text_p)
  {
    return ecma_make_string_value (name (text_p));
  }

  ecma_object_t *host_function (zorvy_host_handler_t handler_p)
  {
    return hold (ecma_op_create_external_function_object (handler_p));
  }

  /* Compiled code with only a head: enough for a function object and its
   * lazy properties, never run. */
  static ecma_compiled_code_t *fake_code (uint32_t argument_count, bool is_strict, bool uint16_form = false)
  {
    /* The size must cover the head of the chosen form and be a multiple of ZMEM_ALIGNMENT, because
       block_size counts units of that length. */
    const size_t size = uint16_form ? 24 : 16;
    uint8_t *block_p = (uint8_t *) zmem_heap_alloc_block (size);
    /* Clears the fields that are not set below, as the heap block comes with no defined content. */
    memset (block_p, 0, size);

    ecma_compiled_code_t *code_p = (ecma_compiled_code_t *) block_p;
    code_p->block_size = (uint16_t) (size / ZMEM_ALIGNMENT);
    code_p->refs = 1;
    code_p->status_flags = (uint16_t) (CBC_CODE_FLAGS_FUNCTION | (is_strict ? CBC_CODE_FLAGS_STRICT : 0)
                                       | (uint16_form ? CBC_CODE_FLAGS_UINT16_ARGS : 0));

    /* The short form keeps its ends in 8 bits, so counts above 255 need uint16_form: 300 would be
       cut to 44 by the cast. */
    if (uint16_form)
    {
      cbc_header_u16_form_t *head_p = (cbc_header_u16_form_t *) block_p;
      /* All ends equal the argument count, so the other ranges are empty and the block needs no
         literal table behind its head. */
      head_p->argument_end = head_p->register_end = head_p->ident_end = (uint16_t) argument_count;
      head_p->const_literal_range_end = head_p->literal_range_end = (uint16_t) argument_count;
    }
    else
    {
      cbc_header_u8_form_t *head_p = (cbc_header_u8_form_t *) block_p;
      head_p->argument_end = head_p->register_end = head_p->ident_end = (uint8_t) argument_count;
      head_p->const_literal_range_end = head_p->literal_range_end = (uint8_t) argument_count;
    }
    return code_p;
  }

  /* A script function over the global environment; the function owns the code. */
  ecma_object_t *script_function (uint32_t argument_count, bool is_strict, bool uint16_form = false)
  {
    ecma_compiled_code_t *code_p = fake_code (argument_count, is_strict, uint16_form);
    ecma_object_t *func_p = ecma_op_create_function_object (ecma_get_global_environment (), code_p);
    /* Drops the reference that fake_code returned, leaving the one taken by the function object.
       This has to follow the creation, or the code would be freed too early. */
    ecma_bytecode_deref (code_p);
    return hold (func_p);
  }

  /* Function.prototype.bind (target, this, args...) through the built-in routine. */
  ecma_object_t *bind (ecma_object_t *target_p, const std::vector<ecma_value_t> &this_and_args)
  {
    ecma_object_t *function_prototype_p = ecma_builtin_get (ECMA_BUILTIN_ID_FUNCTION_PROTOTYPE);
    ecma_value_t bind_fn = ecma_op_object_get_by_magic_id (function_prototype_p, LIT_MAGIC_STRING_BIND);
    /* The prototype can go at once, since bind_fn holds its own reference to the routine until it
       is freed after the call. */
    ecma_deref_object (function_prototype_p);
    EXPECT_TRUE (ecma_op_is_callable (bind_fn));

    /* The target is the this value of the call, and the first vector element becomes the bound
       this. An empty vector passes NULL with length 0. */
    ecma_value_t bound = ecma_op_function_call (ecma_get_object_from_value (bind_fn),
                                                ecma_make_object_value (target_p),
                                                this_and_args.empty () ? NULL : this_and_args.data (),
                                                (ecma_length_t) this_and_args.size ());
    ecma_free_value (bind_fn);
    return hold (bound);
  }

  /* A data property with the given attributes and value (copied). */
  static void put_data (ecma_object_t *object_p, ecma_string_t *name_p, ecma_value_t value, uint8_t attributes)
  {
    ecma_property_slot_t *slot_p = ecma_create_named_data_property (object_p, name_p, attributes, NULL);
    /* The slot gets its own copy of a value that is no object, so the caller still has to release
       the one it passed. */
    slot_p->value = ecma_copy_value_if_not_object (value);
  }

  /* The names of a listing as texts; the collection is released. */
  std::vector<std::string> texts_of (ecma_values_collection_t *names_p)
  {
    std::vector<std::string> result;
    for (ecma_value_t *iter_p = ecma_collection_iterator_init (names_p); iter_p != NULL;
         iter_p = ecma_collection_iterator_next (iter_p))
    {
      /* The text is copied out, so the result stays valid after the collection and its strings are
         released. */
      result.push_back (text (*iter_p));
    }
    ecma_free_values_collection (names_p, ECMA_COLLECTION_NO_FLAGS);
    return result;
  }
};

#endif /* !ECMA_OPS_FIXTURE_H */
