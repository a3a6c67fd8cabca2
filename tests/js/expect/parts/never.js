print ('never');
