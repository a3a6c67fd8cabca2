// status: 1
// stderr: Uncaught SyntaxError
print ('this never runs');
var = 1;
