// status: 0
// stdout: 1 a true
// stdout:
// stdout: x\u0000y
// stdout: null undefined 1.5 [object Object]
print (1, 'a', true);
print ();
print ('x\u0000y');
print (null, undefined, 1.5, {});
