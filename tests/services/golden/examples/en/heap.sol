SOLUTION 1 # nerix example_water
#name1	0	"mining heap water"
#---------------------------------
	units	mg/L
	temp 	12
	pH   	2.81
	pE   	12
#---------------------------------
Al    	800
Ca    	349
Mg    	1952
Na    	24.8
K     	4.4
Fe(2) 	365.5
Fe(3) 	981.5
Mn    	156
S(6)  	16066
Cl    	20
N(5)  	11
N(-3) 	15.2
Pb    	0.003
Cu    	36.4
Ba    	0.008
As    	0.298
Cd    	0.261
Sr    	0.254
Ni    	35.2
Zn    	21.2
U     	7.2
#---------------------------------
END
