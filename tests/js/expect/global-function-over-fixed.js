// status: 1
// stderr: Uncaught TypeError
// A function declaration cannot take the place of a global property that is
// neither configurable nor a writable, enumerable data property; the script
// fails before its first statement.
print ('not reached');
function NaN () {}
