/* Native handles and native pointers: host data kept in hidden properties of objects. */
#include "ecma-helpers-string.h"
#include "ecma-helpers.h"

/* The record of a native property slot. */
static inline ecma_native_record_t *
ecma_native_record_of (ecma_property_t *property_p)
{
  return zmem_cp_get<ecma_native_record_t> (ECMA_PROPERTY_VALUE_PTR (property_p)->native_record_cp);
}

// Finds or creates the hidden property of the given id and puts the data and callback into its
// record, so an object holds at most one record per id. The result is true when the property was
// created here and false when an existing record was overwritten, including one found by the
// second search.
extern "C" bool
ecma_native_property_attach (ecma_object_t *object_p,
                             lit_magic_string_id_t id,
                             void *native_data,
                             ecma_native_cb_or_info_t cb_or_info)
{
  ZORVY_ASSERT (id == LIT_INTERNAL_MAGIC_STRING_NATIVE_HANDLE || id == LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER);

  ecma_string_t *name_p = ecma_get_magic_string (id);
  ecma_property_t *property_p = ecma_find_named_property (object_p, name_p);
  ecma_native_record_t *record_p;
  bool is_new = (property_p == NULL);

  if (is_new)
  {
    /* The record first: a collection run by the allocation must never find
     * the hidden property without its record. */
    record_p = (ecma_native_record_t *) zmem_heap_alloc_block (sizeof (ecma_native_record_t));

    /* A host callback of that collection may have attached one meanwhile. */
    property_p = ecma_find_named_property (object_p, name_p);

    if (ZORVY_UNLIKELY (property_p != NULL))
    {
      zmem_heap_free_block (record_p, sizeof (ecma_native_record_t));
      record_p = ecma_native_record_of (property_p);
      is_new = false;
    }
    else
    {
      record_p->native_data = NULL;
      record_p->cb_or_info.type_p = NULL;

      ecma_property_slot_t *value_p =
        ecma_create_named_data_property (object_p, name_p, ECMA_PROPERTY_ATTR_WRITABLE, NULL);
      // No allocation runs between creating the slot and this store, so a collection cannot meet a
      // slot whose record pointer is unset.
      value_p->native_record_cp = zmem_compress_pointer_inline (record_p);
    }
  }
  else
  {
    record_p = ecma_native_record_of (property_p);
  }

  /* An earlier callback is dropped without being called. */
  record_p->native_data = native_data;
  record_p->cb_or_info = cb_or_info;
  return is_new;
}

// The handle is an integer as wide as a pointer, so it passes through the record's void pointer
// unchanged and nothing here dereferences it.
extern "C" bool
ecma_create_native_handle_property (ecma_object_t *object_p, uintptr_t handle, zorvy_handle_free_cb_t free_cb)
{
  ecma_native_cb_or_info_t cb_or_info;
  cb_or_info.handle_free_cb = free_cb;

  return ecma_native_property_attach (object_p, LIT_INTERNAL_MAGIC_STRING_NATIVE_HANDLE, (void *) handle, cb_or_info);
}

extern "C" bool
ecma_create_native_pointer_property (ecma_object_t *object_p, void *native_p, const zorvy_native_type_t *info_p)
{
  ecma_native_cb_or_info_t cb_or_info;
  cb_or_info.type_p = info_p;

  return ecma_native_property_attach (object_p, LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER, native_p, cb_or_info);
}

// Returns the record itself, not a copy, so a write through the result changes what the object
// holds. NULL means nothing is attached under this id, while a record with NULL data means NULL
// was attached.
extern "C" ecma_native_record_t *
ecma_get_native_pointer_value (ecma_object_t *object_p, lit_magic_string_id_t id)
{
  ZORVY_ASSERT (id == LIT_INTERNAL_MAGIC_STRING_NATIVE_HANDLE || id == LIT_INTERNAL_MAGIC_STRING_NATIVE_POINTER);

  ecma_property_t *property_p = ecma_find_named_property (object_p, ecma_get_magic_string (id));

  return property_p == NULL ? NULL : ecma_native_record_of (property_p);
}

// Gives back the record block without calling its callback. The slot still holds the old
// compressed pointer afterwards, so the property must not be read through ecma_native_record_of
// again.
extern "C" void
ecma_free_native_pointer (ecma_property_t *property_p)
{
  zmem_heap_free_block (ecma_native_record_of (property_p), sizeof (ecma_native_record_t));
}
