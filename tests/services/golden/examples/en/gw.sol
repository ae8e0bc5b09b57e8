SOLUTION 1 # nerix example_water
#name1	0	"groundwater sample"
#---------------------------------
	units	mg/L
	temp 	11.5
	pH   	6.9
	pE   	4
#---------------------------------
Ca    	84.3
Mg    	25.5
Na    	8.26
K     	1.17
Fe    	0.24
Mn    	0.03
S(6)  	22.2
C(4)  	91.464
Cl    	12.8
N(5)  	2.61
N(-3) 	0.12
P     	0.02
#---------------------------------
END
