SOLUTION 1 # nerix example_water
#name1	0	"saures Bergbauwasser"
#---------------------------------
	units	mg/L
	temp 	15
	pH   	3.29
	pE   	11
#---------------------------------
Al    	20.6
Ca    	282.1
Mg    	1153.4
Na    	57.3
K     	15.2
Fe(2) 	372.1
Fe(3) 	69.9
Mn    	30.3
S(6)  	6307.9
C(4)  	113.2
Cl    	77.8
N(5)  	5.85
N(-3) 	6.57
Pb    	0.005
Cu    	0.103
Ba    	0.02
As    	0.01
Cd    	0.002
Sr    	0.89
Ni    	0.004
Zn    	2.02
U     	0.39
#---------------------------------
END
