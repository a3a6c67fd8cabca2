// status: 120
// stdout: before
// stderr: Script Error: assertion failed
print ('before');
assert (1 === 2);
print ('after');
