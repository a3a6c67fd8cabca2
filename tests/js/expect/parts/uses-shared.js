print (shared);
