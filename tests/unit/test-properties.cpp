/* Stored properties, accessor pairs, descriptors, error references and compiled-code reference counts. */
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "byte-code.h"
#include "ecma-alloc.h"
#include "ecma-gc.h"
#include "ecma-helpers.h"
#include "ecma-lcache.h"
#include "ecma-property-hashmap.h"
#include "ecma-ref-overflow.h"

namespace
{
// Builds objects, descriptors, error records and code blocks directly through the engine's
// internal functions and checks their memory layout, ownership and reference counts. SetUp records
// the heap size and the object count right after engine start. A test then creates its data and
// drops its own references, and TearDown releases the recorded names, collects garbage and expects
// the heap to be back at the recorded size. A forgotten dereference in a test, or a value that a
// tested function fails to release, therefore shows up as a size difference there.
class properties_test : public testing::Test
{
protected:
  void SetUp () override
  {
    zorvy_init (ZORVY_START_PLAIN);
    // Both figures must be taken after zorvy_init, because the engine's own objects already occupy
    // the heap and later comparisons are relative to them.
    baseline = heap_in_use ();
    runtime_objects = ZORVY_CONTEXT (ecma_gc_objects_number); /* the global environment and its objects */
  }

  void TearDown () override
  {
    // Drops the fixture's own reference of each name. Properties hold separate references, and
    // these go when the collection below frees the objects that the test has dereferenced.
    for (ecma_string_t *name_p : names)
    {
      ecma_deref_ecma_string (name_p);
    }
    names.clear ();
    ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
    EXPECT_EQ (heap_in_use (), baseline);
    zorvy_cleanup ();
  }

  // Empty pool memory goes back to the heap before the size is read. Without that step, blocks
  // freed into the pools would still count as allocated and the exact size comparisons in the
  // tests would fail.
  static size_t heap_in_use ()
  {
    zmem_pools_collect_empty ();
    return ZORVY_CONTEXT (zmem_heap_allocated_size);
  }

  /* Names made here are released by the fixture. */
  ecma_string_t *heap_name (const std::string &text)
  {
    ecma_string_t *name_p = ecma_new_ecma_string_from_utf8 ((const lit_utf8_octet_t *) text.data (),
                                                            (lit_utf8_byte_count_t) text.size ());
    // Each call adds an entry, even for a text used before, so names.size () counts the references
    // to release, and names.back () is the name made last. The error reference test relies on the
    // latter.
    names.push_back (name_p);
    return name_p;
  }

  // Holds for indexes that fit the direct form. A larger one, such as 4294967294, becomes a heap
  // string, and the caller must then put it into names itself.
  static ecma_string_t *index_name (uint32_t index)
  {
    return ecma_new_ecma_string_from_uint32 (index); /* direct: nothing to release */
  }

  static ecma_string_t *magic_name (lit_magic_string_id_t id)
  {
    return ecma_get_magic_string (id);
  }

  // When a hash map exists it is the first item of the property list, and its next link leads to
  // the first real pair. An object without properties gives NULL.
  static ecma_property_pair_block_t *first_pair (ecma_object_t *object_p)
  {
    ecma_property_list_header_t *header_p = ecma_get_property_list (object_p);
    if (header_p != NULL && header_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP)
    {
      header_p = zmem_cp_get_or_null<ecma_property_list_header_t> (header_p->next_item_cp);
    }
    return (ecma_property_pair_block_t *) header_p;
  }

  static ecma_property_pair_block_t *next_pair (ecma_property_pair_block_t *pair_p)
  {
    return zmem_cp_get_or_null<ecma_property_pair_block_t> (pair_p->header.next_item_cp);
  }

  // Counts pairs, not properties: a pair with one deleted slot counts as one, and a hash map at
  // the head is left out.
  static size_t pair_count (ecma_object_t *object_p)
  {
    size_t count = 0;
    for (ecma_property_pair_block_t *pair_p = first_pair (object_p); pair_p != NULL; pair_p = next_pair (pair_p))
    {
      count++;
    }
    return count;
  }

  /* The assignment copies its value, so the temporary word is released here. */
  static void assign_number (ecma_object_t *object_p, ecma_property_slot_t *slot_p, ecma_number_t number)
  {
    ecma_value_t value = ecma_make_number_value (number);
    ecma_named_data_property_assign_value (object_p, slot_p, value);
    ecma_free_value (value);
  }

  static bool has_hashmap (ecma_object_t *object_p)
  {
    ecma_property_list_header_t *header_p = ecma_get_property_list (object_p);
    return header_p != NULL && header_p->types[0] == ECMA_PROPERTY_TYPE_HASHMAP;
  }

  size_t baseline = 0;
  size_t runtime_objects = 0;
  // Each entry stands for one reference that TearDown releases. Code that hands such a name to an
  // owner which will release it must first take another reference.
  std::vector<ecma_string_t *> names;
};

/* A function code block in the 8-bit head form whose code literals are the given blocks. */
ecma_compiled_code_t *
make_function_block (const std::vector<ecma_compiled_code_t *> &code_literals, bool uint16_form, bool with_self)
{
  const size_t header_size = uint16_form ? sizeof (cbc_header_u16_form_t) : sizeof (cbc_header_u8_form_t);
  // The ranges follow one another: arguments and registers below 2, one identifier at 2, one
  // constant at 3, code literals from 4 on. With two nested blocks and a self reference,
  // literal_end is 4 + 2 + 1 = 7.
  const uint32_t register_end = 2; /* one parameter and one other register */
  const uint32_t ident_end = register_end + 1;
  const uint32_t const_end = ident_end + 1;
  const uint32_t literal_end = const_end + (uint32_t) code_literals.size () + (with_self ? 1 : 0);
  // Registers have no stored literal, so the table starts at register_end. For literal_end 7 it
  // has 7 - 2 = 5 words, or 20 bytes, after the head. Rounding up to the alignment makes the
  // division for block_size exact.
  const size_t size = ZMEM_ALIGN_UP (header_size + 4 * (literal_end - register_end) + 3);

  uint8_t *block_p = (uint8_t *) zmem_heap_alloc_block (size);
  memset (block_p, 0, size);

  ecma_compiled_code_t *code_p = (ecma_compiled_code_t *) block_p;
  code_p->block_size = (uint16_t) (size / ZMEM_ALIGNMENT);
  // The new block starts with one reference, which belongs to the caller until it is dropped or
  // handed to an enclosing block.
  code_p->refs = 1;
  code_p->status_flags = (uint16_t) (CBC_CODE_FLAGS_FUNCTION | (uint16_form ? CBC_CODE_FLAGS_UINT16_ARGS : 0));

  if (uint16_form)
  {
    cbc_header_u16_form_t *args_p = (cbc_header_u16_form_t *) block_p;
    args_p->argument_end = 1;
    args_p->register_end = (uint16_t) register_end;
    args_p->ident_end = (uint16_t) ident_end;
    args_p->const_literal_range_end = (uint16_t) const_end;
    args_p->literal_range_end = (uint16_t) literal_end;
  }
  else
  {
    // These fields are one byte wide, so literal_end must stay at or below 255. The tests nest at
    // most two blocks, which keeps it at 7 or less.
    cbc_header_u8_form_t *args_p = (cbc_header_u8_form_t *) block_p;
    args_p->argument_end = 1;
    args_p->register_end = (uint8_t) register_end;
    args_p->ident_end = (uint8_t) ident_end;
    args_p->const_literal_range_end = (uint8_t) const_end;
    args_p->literal_range_end = (uint8_t) literal_end;
  }

  uint32_t *literal_p = (uint32_t *) (block_p + header_size);
  // Word 0, the identifier, stays zero from the memset; the constant is word 3 - 2 = 1, and the
  // code literals start at word 4 - 2 = 2.
  literal_p[ident_end - register_end] = ecma_make_integer_value (42); /* a constant, never released */

  uint32_t index = const_end - register_end;
  if (with_self)
  {
    // The self literal adds no reference: refs stays 1. Release must recognise this pointer and
    // pass over it, or the block would be dereferenced again while it is being freed.
    literal_p[index++] = zmem_compress_pointer (code_p);
  }
  for (ecma_compiled_code_t *nested_p : code_literals)
  {
    // The nested block's count is not raised, so this block takes over the caller's reference. A
    // caller that wants to go on using the nested block must take another one.
    literal_p[index++] = zmem_compress_pointer (nested_p);
  }
  return code_p;
}

/* A compiled regular expression holding its pattern string. */
ecma_compiled_code_t *
make_regexp_block (ecma_value_t pattern)
{
  uint8_t *block_p = (uint8_t *) zmem_heap_alloc_block (256);
  memset (block_p, 0, 256);
  ecma_compiled_code_t *code_p = (ecma_compiled_code_t *) block_p;
  code_p->block_size = 256 / ZMEM_ALIGNMENT;
  code_p->refs = 1;
  code_p->status_flags = 0x2; /* global flag; not function code */
  // The block takes over one reference of the pattern string. When the fixture holds the same
  // string, the caller has to add a reference first.
  memcpy (block_p + 8, &pattern, sizeof (pattern));
  return code_p;
}
} // namespace

TEST_F (properties_test, creation_fills_a_fresh_pair_from_slot_1_then_slot_0)
{
  ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  ecma_string_t *a_name_p = heap_name ("a");
  // Measured after the name and the object exist, so the growth checked below is that of the
  // property pair alone.
  const size_t heap = heap_in_use ();

  ecma_property_t *a_p;
  ecma_property_slot_t *a_value_p =
    ecma_create_named_data_property (object_p, a_name_p, ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE, &a_p);

  ecma_property_pair_block_t *pair_p = first_pair (object_p);
  ASSERT_NE (pair_p, nullptr);
  EXPECT_EQ (heap_in_use (), heap + sizeof (ecma_property_pair_block_t));
  EXPECT_EQ (pair_p->header.next_item_cp, ZMEM_CP_NULL);
  // The unused half of a new pair is marked as deleted and has 0xffffffff for its name, the same
  // state a slot has after deletion. Creation can therefore reuse both kinds of free slot alike.
  EXPECT_EQ (pair_p->header.types[0], ECMA_PROPERTY_TYPE_DELETED);
  EXPECT_EQ (pair_p->names_cp[0], 0xffffffffu);
  EXPECT_EQ (a_p, pair_p->header.types + 1);
  EXPECT_EQ (a_value_p, pair_p->values + 1);
  EXPECT_EQ (ECMA_PROPERTY_VALUE_PTR (a_p), a_value_p);
  // 0x1c is the three attribute bits 0x04, 0x08 and 0x10 together. The name kind is kept above
  // them in the same byte, and it is zero for a name stored as a compressed heap pointer.
  EXPECT_EQ (*a_p, ECMA_PROPERTY_TYPE_NAMEDDATA | 0x1c); /* heap name: kind 0 */
  EXPECT_EQ (a_value_p->value, ECMA_VALUE_UNDEFINED);
  EXPECT_EQ (pair_p->names_cp[1], zmem_compress_pointer (a_name_p));

  ecma_property_t *b_p;
  ecma_property_slot_t *b_value_p =
    ecma_create_named_data_property (object_p, magic_name (LIT_MAGIC_STRING_LENGTH), 0, &b_p);
  // The second property takes the free slot 0, so no memory is allocated. Its name is direct:
  // names_cp holds the magic string id itself and the kind bits of the type byte tell that it is
  // no pointer.
  EXPECT_EQ (first_pair (object_p), pair_p);
  EXPECT_EQ (b_p, pair_p->header.types + 0);
  EXPECT_EQ (b_value_p, pair_p->values + 0);
  EXPECT_EQ (ECMA_PROPERTY_VALUE_PTR (b_p), b_value_p);
  EXPECT_EQ (*b_p, ECMA_PROPERTY_TYPE_NAMEDDATA | (ECMA_DIRECT_STRING_MAGIC_STD << ECMA_PROPERTY_NAME_KIND_SHIFT));
  EXPECT_EQ (pair_p->names_cp[0], (uint32_t) LIT_MAGIC_STRING_LENGTH);
  EXPECT_EQ (heap_in_use (), heap + sizeof (ecma_property_pair_block_t));

  ecma_property_t *c_p;
  ecma_create_named_data_property (object_p, index_name (5), ECMA_PROPERTY_ATTR_ENUMERABLE, &c_p);
  // With both slots of the first pair in use, the third property needs a new pair. It goes to the
  // front of the list, so a walk meets the newest properties first.
  ecma_property_pair_block_t *newest_p = first_pair (object_p);
  EXPECT_NE (newest_p, pair_p);
  EXPECT_EQ (next_pair (newest_p), pair_p);
  EXPECT_EQ (c_p, newest_p->header.types + 1);
  EXPECT_EQ (*c_p,
             ECMA_PROPERTY_TYPE_NAMEDDATA | ECMA_PROPERTY_ATTR_ENUMERABLE
               | (ECMA_DIRECT_STRING_INDEX_IMM << ECMA_PROPERTY_NAME_KIND_SHIFT));
  EXPECT_EQ (newest_p->names_cp[1], 5u);
  EXPECT_EQ (newest_p->header.types[0], ECMA_PROPERTY_TYPE_DELETED);

  ecma_deref_object (object_p);
}

TEST_F (properties_test, every_attribute_combination)
{
  ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  ecma_object_t *getter_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);

  // The attribute bits start at 4, so steps of 4 from 0 to 0x1c give the eight combinations. The
  // value also serves as the index name, which keeps the properties distinct.
  for (uint32_t attrs = 0; attrs <= ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE; attrs += 4)
  {
    ecma_property_t *prop_p;
    ecma_create_named_data_property (object_p, index_name (attrs), (uint8_t) attrs, &prop_p);

    EXPECT_EQ (ECMA_PROPERTY_GET_TYPE (*prop_p), ECMA_PROPERTY_TYPE_NAMEDDATA);
    EXPECT_EQ (ecma_is_property_writable (*prop_p), (attrs & ECMA_PROPERTY_ATTR_WRITABLE) != 0);
    EXPECT_EQ (ecma_is_property_enumerable (*prop_p), (attrs & ECMA_PROPERTY_ATTR_ENUMERABLE) != 0);
    EXPECT_EQ (ecma_is_property_configurable (*prop_p), (attrs & ECMA_PROPERTY_ATTR_CONFIGURABLE) != 0);
    EXPECT_FALSE (ecma_is_property_lcached (prop_p));

    /* Each setter changes its own bit and nothing else. */
    const ecma_property_t before = *prop_p;
    // The changes add up: after the third setter all three bits are the reverse of their first
    // state, whatever combination the property began with. The exact comparison would also catch a
    // setter that touched the type or the name kind.
    ecma_set_property_writable_attr (prop_p, !(attrs & ECMA_PROPERTY_ATTR_WRITABLE));
    EXPECT_EQ (*prop_p, before ^ ECMA_PROPERTY_ATTR_WRITABLE);
    ecma_set_property_enumerable_attr (prop_p, !(attrs & ECMA_PROPERTY_ATTR_ENUMERABLE));
    EXPECT_EQ (*prop_p, before ^ ECMA_PROPERTY_ATTR_WRITABLE ^ ECMA_PROPERTY_ATTR_ENUMERABLE);
    ecma_set_property_configurable_attr (prop_p, !(attrs & ECMA_PROPERTY_ATTR_CONFIGURABLE));
    EXPECT_EQ (*prop_p, before ^ ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
    ecma_set_property_lcached (prop_p, true);
    EXPECT_TRUE (ecma_is_property_lcached (prop_p));
    ecma_set_property_lcached (prop_p, false);
    EXPECT_EQ (*prop_p, before ^ ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE);
  }

  // Accessors have no writable attribute, so the loop ends at the two other bits. Adding 100 keeps
  // these names apart from the data properties made above.
  for (uint32_t attrs = 0; attrs <= ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE; attrs += 4)
  {
    ecma_property_t *prop_p;
    // The two attribute bits also choose which functions are present: 0 gives a setter alone, 4
    // gives both, 8 gives neither and 12 gives a getter alone.
    ecma_property_slot_t *slot_p = ecma_create_named_accessor_property (object_p,
                                                                        index_name (100 + attrs),
                                                                        attrs & 4 ? getter_p : NULL,
                                                                        attrs & 8 ? NULL : getter_p,
                                                                        (uint8_t) attrs,
                                                                        &prop_p);

    EXPECT_EQ (ECMA_PROPERTY_GET_TYPE (*prop_p), ECMA_PROPERTY_TYPE_NAMEDACCESSOR);
    EXPECT_EQ (ecma_is_property_enumerable (*prop_p), (attrs & ECMA_PROPERTY_ATTR_ENUMERABLE) != 0);
    EXPECT_EQ (ecma_is_property_configurable (*prop_p), (attrs & ECMA_PROPERTY_ATTR_CONFIGURABLE) != 0);
    EXPECT_EQ (ecma_get_named_accessor_property_getter (slot_p), attrs & 4 ? getter_p : nullptr);
    EXPECT_EQ (ecma_get_named_accessor_property_setter (slot_p), attrs & 8 ? nullptr : getter_p);

    ecma_set_property_enumerable_attr (prop_p, true);
    ecma_set_property_configurable_attr (prop_p, false);
    // The mask 0x3f leaves out the name kind, which is not zero for an index name, and keeps the
    // type and the attributes for the comparison.
    EXPECT_EQ (*prop_p & 0x3fu, ECMA_PROPERTY_TYPE_NAMEDACCESSOR | ECMA_PROPERTY_ATTR_ENUMERABLE);
  }

  /* Accessors hold their functions without counting them. */
  EXPECT_EQ (getter_p->type_flags_refs / ECMA_OBJECT_REF_ONE, 1u);

  ecma_deref_object (getter_p);
  ecma_deref_object (object_p);
}

TEST_F (properties_test, names_of_every_kind_are_found_and_kept_apart)
{
  ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);

  /* Index 3, magic id 3 and a heap text share nothing but the number 3. */
  ecma_string_t *heap_p = heap_name ("x-3");
  ecma_string_t *boxed_index_p = index_name (4294967294u); /* a heap string above the direct range */
  names.push_back (boxed_index_p);
  // The leading zero matters: "01" is not the canonical text of an array index, so it has to work
  // as an ordinary text name.
  ecma_string_t *cases[] = { index_name (3), magic_name ((lit_magic_string_id_t) 3), heap_p, boxed_index_p,
                             heap_name ("01") };
  std::vector<ecma_property_t *> props;

  for (ecma_string_t *name_p : cases)
  {
    // The lookup before each creation shows that none of the earlier names is mistaken for this
    // one, for example magic id 3 for index 3.
    EXPECT_EQ (ecma_find_named_property (object_p, name_p), nullptr);
    ecma_property_t *prop_p;
    ecma_create_named_data_property (object_p, name_p, ECMA_PROPERTY_ATTR_WRITABLE, &prop_p);
    props.push_back (prop_p);
  }

  for (size_t i = 0; i < props.size (); i++)
  {
    // The pointers were collected while the list was still growing. They stay valid because a new
    // pair is linked in front and existing pairs are not moved.
    EXPECT_EQ (ecma_find_named_property (object_p, cases[i]), props[i]) << i;
    EXPECT_EQ (ecma_get_named_data_property (object_p, cases[i]), ECMA_PROPERTY_VALUE_PTR (props[i]));
  }

  /* A different record with the same text finds the same property. */
  EXPECT_EQ (ecma_find_named_property (object_p, heap_name ("x-3")), props[2]);
  EXPECT_EQ (ecma_find_named_property (object_p, heap_name ("x-4")), nullptr);
  EXPECT_EQ (ecma_find_named_property (object_p, index_name (4)), nullptr);

  ecma_deref_object (object_p);
}

TEST_F (properties_test, deletion_frees_a_pair_only_when_both_slots_are_gone)
{
  ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  const size_t heap = heap_in_use ();
  const size_t names_before = names.size ();

  /* Three full pairs: names 0-5, the newest pair first. */
  std::vector<ecma_property_slot_t *> slots;
  // Even numbers open a pair in slot 1 and odd ones fill its slot 0, so the pairs hold p4 and p5,
  // then p2 and p3, then p0 and p1. The fractional values need their own number boxes, so a value
  // that deletion failed to release would show in the heap size.
  for (uint32_t i = 0; i < 6; i++)
  {
    slots.push_back (ecma_create_named_data_property (object_p, heap_name ("p" + std::to_string (i)), 0x1c, NULL));
    assign_number (object_p, slots.back (), 0.5 + i);
  }
  ASSERT_EQ (pair_count (object_p), 3u);

  ecma_property_pair_block_t *newest_p = first_pair (object_p);
  ecma_property_pair_block_t *middle_p = next_pair (newest_p);
  ecma_property_pair_block_t *oldest_p = next_pair (middle_p);

  /* Slot 1 of the middle pair holds p2; deleting it keeps the pair. */
  EXPECT_EQ (slots[2], middle_p->values + 1);
  ecma_delete_property (object_p, slots[2]);
  EXPECT_EQ (pair_count (object_p), 3u);
  // The emptied slot gets the free marks again while p3 in the other half stays where it is.
  // Pointers to p3 therefore remain usable after p2 is gone.
  EXPECT_EQ (middle_p->header.types[1], ECMA_PROPERTY_TYPE_DELETED);
  EXPECT_EQ (middle_p->names_cp[1], 0xffffffffu);
  EXPECT_EQ (ecma_find_named_property (object_p, heap_name ("p2")), nullptr);
  EXPECT_NE (ecma_find_named_property (object_p, heap_name ("p3")), nullptr);

  /* Deleting the other slot unlinks the middle pair. */
  ecma_delete_property (object_p, slots[3]);
  EXPECT_EQ (pair_count (object_p), 2u);
  // Once p3 is deleted too, the middle pair is freed and middle_p and the slots of p2 and p3 must
  // not be used any more. The newest pair now links straight to the oldest.
  EXPECT_EQ (next_pair (newest_p), oldest_p);

  /* The oldest pair, at the end of the list. */
  ecma_delete_property (object_p, slots[0]);
  ecma_delete_property (object_p, slots[1]);
  EXPECT_EQ (pair_count (object_p), 1u);
  EXPECT_EQ (next_pair (newest_p), nullptr);

  /* The first pair, reached from the object itself. */
  ecma_delete_property (object_p, slots[5]);
  EXPECT_EQ (newest_p->header.types[0], ECMA_PROPERTY_TYPE_DELETED);

  /* Re-creation fills the free slot 0 of the first pair. */
  ecma_property_t *again_p;
  ecma_create_named_data_property (object_p, heap_name ("p5"), 0x1c, &again_p);
  // The free half is used again instead of a new pair being added, and the value starts as
  // undefined rather than as the number the old p5 held.
  EXPECT_EQ (again_p, newest_p->header.types + 0);
  EXPECT_EQ (ecma_find_named_property (object_p, heap_name ("p5")), again_p);
  EXPECT_EQ (ECMA_PROPERTY_VALUE_PTR (again_p)->value, ECMA_VALUE_UNDEFINED);

  ecma_delete_property (object_p, ECMA_PROPERTY_VALUE_PTR (again_p));
  ecma_delete_property (object_p, slots[4]);
  EXPECT_EQ (ecma_get_property_list (object_p), nullptr);
  // Ten names are made in this test, since each lookup by text creates another one, and each takes
  // 16 bytes. The expected growth is therefore 160 bytes, with nothing left of the pairs, the
  // numbers or the references to the names.
  EXPECT_EQ (heap_in_use (), heap + 16 * (names.size () - names_before)); /* only the fixture's names remain */

  ecma_deref_object (object_p);
}

TEST_F (properties_test, values_are_owned_and_objects_are_not_counted)
{
  ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  ecma_object_t *target_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  ecma_property_slot_t *slot_p = ecma_create_named_data_property (object_p, heap_name ("v"), 0x1c, NULL);

  assign_number (object_p, slot_p, 1.5);
  const ecma_value_t boxed = slot_p->value;
  assign_number (object_p, slot_p, 2.5);
  // The value word stays the same although the number changed from 1.5 to 2.5, which shows that
  // the existing number box was reused and no second one was allocated.
  EXPECT_EQ (slot_p->value, boxed); /* overwritten in place */
  EXPECT_EQ (ecma_get_number_from_value (slot_p->value), 2.5);

  ecma_value_t text = ecma_make_string_value (heap_name ("some text"));
  ecma_named_data_property_assign_value (object_p, slot_p, text); /* the slot takes its own reference */
  EXPECT_EQ (slot_p->value, text);

  ecma_named_data_property_assign_value (object_p, slot_p, ecma_make_object_value (target_p));
  // Storing an object does not raise its count: the one reference is still the test's own. The
  // previous text was released by the assignment, and the collector has to follow the property to
  // keep the object alive.
  EXPECT_EQ (target_p->type_flags_refs / ECMA_OBJECT_REF_ONE, 1u);

  /* An accessor can change its functions in place. */
  ecma_property_slot_t *accessor_p =
    ecma_create_named_accessor_property (object_p, heap_name ("acc"), NULL, NULL, 0, NULL);
  ecma_set_named_accessor_property_getter (object_p, accessor_p, target_p);
  ecma_set_named_accessor_property_setter (object_p, accessor_p, object_p);
  EXPECT_EQ (ecma_get_named_accessor_property_getter (accessor_p), target_p);
  EXPECT_EQ (ecma_get_named_accessor_property_setter (accessor_p), object_p);
  ecma_set_named_accessor_property_getter (object_p, accessor_p, NULL);
  EXPECT_EQ (ecma_get_named_accessor_property_getter (accessor_p), nullptr);

  /* The target lives through the property alone. */
  ecma_deref_object (target_p);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  // The two extra objects are object_p and the target. The target has no counted reference left
  // and its getter entry is cleared, so it survives just because the collector reaches it through
  // property v.
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), runtime_objects + 2);

  ecma_deref_object (object_p);
}

TEST_F (properties_test, declarative_environment_bindings_are_properties)
{
  // A declarative environment keeps its bindings in the same kind of property list as an object,
  // so the same create, assign and lookup functions work on it.
  ecma_object_t *env_p = ecma_create_decl_lex_env (NULL);
  ecma_property_slot_t *slot_p = ecma_create_named_data_property (env_p, heap_name ("binding"), 0x14, NULL);
  ecma_named_data_property_assign_value (env_p, slot_p, ecma_make_string_value (heap_name ("bound text")));

  EXPECT_EQ (ecma_get_named_data_property (env_p, heap_name ("binding")), slot_p);
  EXPECT_NE (ecma_get_property_list (env_p), nullptr);

  ecma_deref_object (env_p);
  ecma_gc_run (ZMEM_FREE_UNUSED_MEMORY_SEVERITY_NORMAL);
  // Dropping the last reference makes the environment collectable, and the count returns to the
  // figure taken in SetUp. The binding's own references to its name and text are checked by the
  // heap size in TearDown.
  EXPECT_EQ (ZORVY_CONTEXT (ecma_gc_objects_number), runtime_objects);
}

TEST_F (properties_test, a_lookup_over_sixteen_pairs_builds_the_hash_map)
{
  ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);

  /* 31 properties: 16 pairs, the oldest (names 0 and 1) last.  Each creation
   * checks that its name is absent; that miss walks at most 15 pairs here. */
  for (uint32_t i = 0; i < 31; i++)
  {
    ecma_create_named_data_property (object_p, heap_name ("k" + std::to_string (i)), 0x1c, NULL);
  }
  // Names k0 to k29 fill 15 pairs and k30 sits alone in the sixteenth, so the list is just long
  // enough for a complete walk to reach the limit.
  ASSERT_EQ (pair_count (object_p), 16u);
  EXPECT_FALSE (has_hashmap (object_p));

  /* Name 1 is in the 16th pair: 15 pairs stepped over. */
  EXPECT_NE (ecma_find_named_property (object_p, heap_name ("k1")), nullptr);
  EXPECT_FALSE (has_hashmap (object_p));

  /* A miss walks all 16. */
  EXPECT_EQ (ecma_find_named_property (object_p, heap_name ("absent")), nullptr);
  ASSERT_TRUE (has_hashmap (object_p));

  /* Creation and deletion keep the map in step with the list. */
  std::vector<ecma_property_slot_t *> extra;
  for (uint32_t i = 0; i < 200; i++)
  {
    // The first of these fills the free slot beside k30 and the others add pairs. The stored slot
    // pointers must outlive the growth of the map, because the deletions below use them directly.
    extra.push_back (ecma_create_named_data_property (object_p, index_name (i), 0x1c, NULL));
  }
  for (uint32_t i = 0; i < 200; i += 3)
  {
    // Removes 67 of the 200 index names. The next loop removes the 16 even k names, so both direct
    // names and heap names leave the map.
    ecma_delete_property (object_p, extra[i]);
  }
  for (uint32_t i = 0; i < 31; i += 2)
  {
    ecma_delete_property (object_p, ecma_get_named_data_property (object_p, heap_name ("k" + std::to_string (i))));
  }

  for (uint32_t i = 0; i < 200; i++)
  {
    // Present and absent names are both checked: a map entry that outlived its property would give
    // a false hit, and a lost one would hide a property that still exists.
    EXPECT_EQ (ecma_find_named_property (object_p, index_name (i)) != NULL, i % 3 != 0) << i;
  }
  for (uint32_t i = 0; i < 31; i++)
  {
    EXPECT_EQ (ecma_find_named_property (object_p, heap_name ("k" + std::to_string (i))) != NULL, i % 2 != 0) << i;
  }

  /* Deleting nearly everything drops the map again. */
  for (uint32_t i = 0; i < 200; i++)
  {
    if (i % 3 != 0)
    {
      ecma_delete_property (object_p, ecma_get_named_data_property (object_p, index_name (i)));
    }
  }
  for (uint32_t i = 1; i < 31; i += 2)
  {
    // The 15 odd k names are the last ones left. They must still be found after the 133 remaining
    // index names have gone.
    EXPECT_NE (ecma_find_named_property (object_p, heap_name ("k" + std::to_string (i))), nullptr);
  }

  ecma_deref_object (object_p);
}

TEST_F (properties_test, shrinking_an_array_stops_above_a_fixed_element)
{
  struct
  {
    uint32_t fixed_index;
    uint32_t elements;
    uint32_t new_length;
    uint32_t result;
  } cases[] = {
    { 5, 10, 2, 6 }, { 9, 10, 2, 10 }, { 1, 10, 2, 2 }, { 50, 100, 7, 51 }, { 99, 100, 0, 100 },
  };

  for (const auto &c : cases)
  {
    ecma_object_t *array_p = ecma_create_object (NULL, ECMA_OBJECT_ARRAY_SIZE, ECMA_OBJECT_TYPE_ARRAY);
    ecma_create_named_data_property (array_p, magic_name (LIT_MAGIC_STRING_LENGTH), 0x1c, NULL);

    for (uint32_t i = 0; i < c.elements; i++)
    {
      // The fixed element lacks the configurable attribute, so it cannot be deleted. With index 5
      // fixed, 10 elements and new length 2, elements 9 to 6 go, 5 stops the run and the result is
      // 6. With index 1 fixed it lies below the new length and does not matter, so the result is
      // 2.
      uint8_t attrs = i == c.fixed_index ? ECMA_PROPERTY_ATTR_WRITABLE : ECMA_PROPERTY_CONFIGURABLE_ENUMERABLE_WRITABLE;
      ecma_property_slot_t *slot_p = ecma_create_named_data_property (array_p, index_name (i), attrs, NULL);
      assign_number (array_p, slot_p, i + 0.25);
    }
    // Element 0 shares the oldest pair with length. With 100 elements there are 101 properties in
    // 51 pairs, so the lookup steps over 50 and builds a map; with 10 elements there are 6 pairs
    // and the plain list is kept. Deletion is thus tried on both forms.
    ecma_find_named_property (array_p, index_name (0)); /* builds a map on the long arrays */

    EXPECT_EQ (ecma_delete_array_properties (array_p, c.new_length, c.elements), c.result);

    for (uint32_t i = 0; i < c.elements; i++)
    {
      // Everything below the returned length must survive, including elements between the
      // requested length and the fixed one: for the first case 2, 3 and 4 stay along with 5.
      EXPECT_EQ (ecma_find_named_property (array_p, index_name (i)) != NULL, i < c.result) << i;
    }
    EXPECT_NE (ecma_find_named_property (array_p, magic_name (LIT_MAGIC_STRING_LENGTH)), nullptr);

    ecma_deref_object (array_p);
  }

  /* No properties at all. */
  ecma_object_t *empty_p = ecma_create_object (NULL, ECMA_OBJECT_ARRAY_SIZE, ECMA_OBJECT_TYPE_ARRAY);
  // With no element in the way the requested length is returned unchanged, even though the list is
  // empty.
  EXPECT_EQ (ecma_delete_array_properties (empty_p, 3, 8), 3u);
  ecma_deref_object (empty_p);
}

TEST_F (properties_test, descriptors_own_their_parts)
{
  ecma_prop_descriptor_t desc = ecma_make_empty_property_descriptor ();
  EXPECT_EQ (desc.flags, 0u);
  EXPECT_EQ (desc.value, ECMA_VALUE_UNDEFINED);
  EXPECT_EQ (desc.get_fn_p, nullptr);
  EXPECT_EQ (desc.set_fn_p, nullptr);

  ecma_object_t *getter_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
  ecma_object_t *setter_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);

  /* A value descriptor with a boxed number. */
  desc.flags = ECMA_PROP_IS_VALUE_DEFINED | ECMA_PROP_IS_WRITABLE_DEFINED | ECMA_PROP_IS_WRITABLE;
  desc.value = ecma_make_number_value (3.75);
  // Releases the boxed number and puts the descriptor back into its empty state. The test depends
  // on that reset, because it fills the same descriptor again without clearing it.
  ecma_free_property_descriptor (&desc);
  EXPECT_EQ (desc.flags, 0u);
  EXPECT_EQ (desc.value, ECMA_VALUE_UNDEFINED);

  /* An accessor descriptor holds one reference of each function. */
  ecma_ref_object (getter_p);
  ecma_ref_object (setter_p);
  desc.flags = ECMA_PROP_IS_GET_DEFINED | ECMA_PROP_IS_SET_DEFINED | ECMA_PROP_IS_CONFIGURABLE_DEFINED;
  desc.get_fn_p = getter_p;
  desc.set_fn_p = setter_p;
  ecma_free_property_descriptor (&desc);
  // The count is back at the test's own reference, so the descriptor released exactly the one it
  // had been given for each function.
  EXPECT_EQ (getter_p->type_flags_refs / ECMA_OBJECT_REF_ONE, 1u);
  EXPECT_EQ (setter_p->type_flags_refs / ECMA_OBJECT_REF_ONE, 1u);
  EXPECT_EQ (desc.get_fn_p, nullptr);

  /* A defined but absent setter releases nothing. */
  ecma_ref_object (getter_p);
  // The setter flag is set while set_fn_p is still NULL from the release above. The flag says that
  // the field was given, not that there is a function to release.
  desc.flags = ECMA_PROP_IS_GET_DEFINED | ECMA_PROP_IS_SET_DEFINED;
  desc.get_fn_p = getter_p;
  ecma_free_property_descriptor (&desc);
  EXPECT_EQ (getter_p->type_flags_refs / ECMA_OBJECT_REF_ONE, 1u);

  ecma_deref_object (getter_p);
  ecma_deref_object (setter_p);
}

TEST_F (properties_test, error_references_count_and_flag)
{
  /* An abort holds a string; an exception holds an object. */
  ecma_value_t abort_value = ecma_create_error_reference (ecma_make_string_value (heap_name ("stop")), false);
  ecma_ref_ecma_string (names.back ()); /* the record owns one reference of its own */
  EXPECT_TRUE (ecma_is_value_error_reference (abort_value));
  ecma_error_ref_t *abort_p = ecma_get_error_reference_from_value (abort_value);
  // One word holds both the count, in units of ECMA_ERROR_REF_ONE, and the abort flag. An
  // exception with one reference is therefore ECMA_ERROR_REF_ONE alone, as checked below.
  EXPECT_EQ (abort_p->refs_and_flags, ECMA_ERROR_REF_ONE | ECMA_ERROR_REF_IS_ABORT);

  ecma_object_t *error_object_p = ecma_create_object (NULL, ECMA_OBJECT_CLASS_SIZE, ECMA_OBJECT_TYPE_CLASS);
  ((ecma_object_ext_t *) error_object_p)->u.class_prop.class_id = LIT_MAGIC_STRING_ERROR_UL;
  // The record takes over the test's reference of the error object, so the test does not
  // dereference error_object_p itself later.
  ecma_value_t exception_value = ecma_create_error_object_reference (error_object_p);
  ecma_error_ref_t *exception_p = ecma_get_error_reference_from_value (exception_value);
  EXPECT_EQ (exception_p->refs_and_flags, ECMA_ERROR_REF_ONE);
  EXPECT_EQ (exception_p->held_value, ecma_make_object_value (error_object_p));

  /* Shared: clearing returns a copy and keeps the record. */
  ecma_ref_error_reference (exception_p);
  EXPECT_EQ (exception_p->refs_and_flags, 2 * ECMA_ERROR_REF_ONE);
  // Clears the bit first, so that finding it set after the next call proves that the call restored
  // it from the record.
  ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_ERROR_IS_EXCEPTION;
  ecma_value_t copy = ecma_clear_error_reference (exception_value, true);
  EXPECT_NE (ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_ERROR_IS_EXCEPTION, 0u);
  EXPECT_EQ (copy, ecma_make_object_value (error_object_p));
  // Clearing used up one of the two references and left the record in place for the other holder.
  // The object now counts two: one for the record and one for the copy.
  EXPECT_EQ (exception_p->refs_and_flags, ECMA_ERROR_REF_ONE);
  EXPECT_EQ (error_object_p->type_flags_refs / ECMA_OBJECT_REF_ONE, 2u); /* the copy took a reference */
  ecma_free_value (copy);

  /* Last reference: the held value itself moves to the caller. */
  ecma_value_t held = ecma_clear_error_reference (exception_value, false);
  EXPECT_NE (ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_ERROR_IS_EXCEPTION, 0u); /* untouched */
  EXPECT_EQ (held, ecma_make_object_value (error_object_p));
  // This was the object's last counted reference, since the record is gone and its reference had
  // moved to the caller. The object itself is left for the collection in TearDown.
  ecma_free_value (held);

  /* Restoring from an abort clears the exception bit. */
  ecma_ref_error_reference (abort_p);
  ecma_value_t text = ecma_clear_error_reference (abort_value, true);
  EXPECT_EQ (ZORVY_CONTEXT (ecma_status_word) & ECMA_STATUS_ERROR_IS_EXCEPTION, 0u);
  ecma_free_value (text);
  ecma_deref_error_reference (abort_p); /* frees the record and its string */

  /* From the context: the pending value and its kind. */
  ZORVY_CONTEXT (ecma_pending_error_value) = ecma_make_number_value (-0.0);
  ZORVY_CONTEXT (ecma_status_word) |= ECMA_STATUS_ERROR_IS_EXCEPTION;
  // The record takes the pending value over from the context. The test therefore releases it
  // through the record alone and later overwrites the context field without freeing the old value.
  ecma_value_t pending = ecma_create_error_reference_from_context ();
  EXPECT_EQ (ecma_get_error_reference_from_value (pending)->refs_and_flags, ECMA_ERROR_REF_ONE);
  ecma_deref_error_reference (ecma_get_error_reference_from_value (pending));

  ZORVY_CONTEXT (ecma_pending_error_value) = ecma_make_string_value (heap_name ("aborted"));
  ecma_ref_ecma_string (names.back ());
  ZORVY_CONTEXT (ecma_status_word) &= ~ECMA_STATUS_ERROR_IS_EXCEPTION;
  pending = ecma_create_error_reference_from_context ();
  EXPECT_EQ (ecma_get_error_reference_from_value (pending)->refs_and_flags,
             ECMA_ERROR_REF_ONE | ECMA_ERROR_REF_IS_ABORT);
  // The context still holds the word whose reference now belongs to the record. It is reset before
  // the record is dropped, so that no pending value is left pointing at a released string.
  ZORVY_CONTEXT (ecma_pending_error_value) = ECMA_VALUE_UNDEFINED;
  ecma_deref_error_reference (ecma_get_error_reference_from_value (pending));
}

TEST_F (properties_test, releasing_function_code_releases_nested_code_but_not_itself)
{
  for (bool uint16_form : { false, true })
  {
    ecma_string_t *pattern_p = heap_name ("a+b");
    const size_t heap = heap_in_use ();

    // The blocks form a tree: root holds middle and kept, and middle holds leaf and the regular
    // expression. Root and leaf also contain themselves. Leaf keeps the 8-bit head in both rounds,
    // so the second round mixes both head forms.
    ecma_compiled_code_t *leaf_p = make_function_block ({}, false, true);
    ecma_compiled_code_t *kept_p = make_function_block ({}, uint16_form, false);
    ecma_ref_ecma_string (pattern_p); /* the block owns one reference */
    ecma_compiled_code_t *regexp_p = make_regexp_block (ecma_make_string_value (pattern_p));
    ecma_compiled_code_t *middle_p = make_function_block ({ leaf_p, regexp_p }, uint16_form, false);
    ecma_compiled_code_t *root_p = make_function_block ({ middle_p, kept_p }, uint16_form, true);

    ecma_bytecode_ref (kept_p); /* a function object elsewhere still uses it */
    ecma_bytecode_ref (root_p);

    ecma_bytecode_deref (root_p);
    // The first release just lowers root's count from 2 to 1. Nested blocks must not be touched
    // yet, because root still uses them.
    EXPECT_EQ (root_p->refs, 1u);

    ecma_bytecode_deref (root_p);
    // The last release of root frees middle, leaf and the regular expression with its pattern
    // reference. Kept loses the reference root had and falls from 2 to 1, so it outlives the tree.
    EXPECT_EQ (kept_p->refs, 1u);

    ecma_bytecode_deref (kept_p);
    EXPECT_EQ (heap_in_use (), heap);
  }
}

TEST_F (properties_test, code_with_more_than_65535_references)
{
  ecma_compiled_code_t *code_p = make_function_block ({}, false, false);
  const zmem_cpointer_t code_cp = zmem_compress_pointer (code_p);

  // Adds 99999 references to the first one. The refs field has 16 bits, so the part that does not
  // fit is counted in a separate table under the block's compressed pointer.
  for (uint32_t i = 1; i < 100000; i++)
  {
    ecma_bytecode_ref (code_p);
    // The field must not pass through zero on the way up, since zero would look like a block
    // without users.
    ASSERT_GT (code_p->refs, 0u);
  }
  EXPECT_EQ (code_p->refs + ecma_ref_overflow_count (code_cp), 100000u);

  for (uint32_t i = 100000; i > 1; i--)
  {
    ecma_bytecode_deref (code_p);
    // The true count is the sum of the field and the table entry. Checking it at each step covers
    // the moves between the two, not just the end result.
    ASSERT_EQ (code_p->refs + ecma_ref_overflow_count (code_cp), i - 1);
  }
  EXPECT_EQ (code_p->refs, 1u);
  // The table itself is released once no block needs it, otherwise it would remain on the heap as
  // a difference in TearDown.
  EXPECT_EQ (ZORVY_CONTEXT (ecma_ref_overflow_p), nullptr);

  ecma_bytecode_deref (code_p);
}

using properties_death = properties_test;

TEST_F (properties_death, faults_in_property_use_are_refused)
{
#if ZORVY_DEEP_CHECKS /* the absence check is a lookup: checked builds only */
  EXPECT_EXIT (
    {
      ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
      ecma_create_named_data_property (object_p, index_name (1), 0, NULL);
      ecma_create_named_data_property (object_p, index_name (1), 0, NULL);
    },
    testing::ExitedWithCode (120),
    "ecma_find_named_property \\(object_p, name_p\\) == NULL");
#endif /* ZORVY_DEEP_CHECKS */

  // An accessor has no writable attribute, so passing that bit at creation is refused. EXPECT_EXIT
  // runs its statement in a separate process, and what is allocated there does not reach the
  // fixture's heap check.
  EXPECT_EXIT (
    {
      ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
      ecma_create_named_accessor_property (object_p, index_name (1), NULL, NULL, ECMA_PROPERTY_ATTR_WRITABLE, NULL);
    },
    testing::ExitedWithCode (120),
    "ICE: Assertion");

  // The slot belongs to other_p. Both objects have a property named 1, but deletion searches for
  // the slot itself and not for its name, so it reaches the end of object_p's list without a
  // match.
  EXPECT_EXIT (
    {
      ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
      ecma_object_t *other_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
      ecma_create_named_data_property (object_p, index_name (1), 0, NULL);
      ecma_delete_property (object_p, ecma_create_named_data_property (other_p, index_name (1), 0, NULL));
    },
    testing::ExitedWithCode (120),
    "cur_prop_p != NULL");

  EXPECT_EXIT (
    {
      ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
      ecma_property_t *prop_p;
      ecma_create_named_accessor_property (object_p, index_name (1), NULL, NULL, 0, &prop_p);
      ecma_is_property_writable (*prop_p);
    },
    testing::ExitedWithCode (120),
    "ICE: Assertion");

  // The new length must be strictly smaller: 5 to 5 is already refused, so callers have to handle
  // an unchanged length themselves.
  EXPECT_EXIT (
    {
      ecma_object_t *object_p = ecma_create_object (NULL, 0, ECMA_OBJECT_TYPE_GENERAL);
      ecma_delete_array_properties (object_p, 5, 5);
    },
    testing::ExitedWithCode (120),
    "new_length < old_length");
}

TEST_F (properties_death, faults_in_code_and_error_counts_are_refused)
{
  EXPECT_EXIT (
    {
      ecma_compiled_code_t *code_p = make_function_block ({}, false, false);
      code_p->refs = 0;
      ecma_bytecode_deref (code_p);
    },
    testing::ExitedWithCode (120),
    "bytecode_p->refs > 0");

  // Static function code takes no part in reference counting, so even a release with a valid count
  // of 1 is refused.
  EXPECT_EXIT (
    {
      ecma_compiled_code_t *code_p = make_function_block ({}, false, false);
      code_p->status_flags |= CBC_CODE_FLAGS_STATIC_FUNCTION;
      ecma_bytecode_deref (code_p);
    },
    testing::ExitedWithCode (120),
    "!\\(bytecode_p->status_flags & CBC_CODE_FLAGS_STATIC_FUNCTION\\)");

  // The count is set so high that one more reference would not fit in the word. This ends the
  // process with code 12, unlike the failed assertions around it, which end with 120.
  EXPECT_EXIT (
    {
      ecma_value_t error = ecma_create_error_reference (ECMA_VALUE_UNDEFINED, true);
      ecma_get_error_reference_from_value (error)->refs_and_flags = 0xfffffffeu;
      ecma_ref_error_reference (ecma_get_error_reference_from_value (error));
    },
    testing::ExitedWithCode (12),
    "");

  // A word with the abort flag alone is not zero, yet it stands for no references. The check
  // compares with ECMA_ERROR_REF_ONE for that reason, so the flag cannot pass for a count.
  EXPECT_EXIT (
    {
      ecma_value_t error = ecma_create_error_reference (ECMA_VALUE_UNDEFINED, false);
      ecma_error_ref_t *error_ref_p = ecma_get_error_reference_from_value (error);
      ecma_deref_error_reference (error_ref_p);
      error_ref_p->refs_and_flags = ECMA_ERROR_REF_IS_ABORT;
      ecma_deref_error_reference (error_ref_p);
    },
    testing::ExitedWithCode (120),
    "error_ref_p->refs_and_flags >= ECMA_ERROR_REF_ONE");
}
