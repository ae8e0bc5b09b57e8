SOLUTION 1 # nerix example_water
#name1	0	"example water"
#Alk	0.00496	ON
#---------------------------------
	units	mmol/kgw	#ON
	temp 	25
	pH   	7
	pE   	4
#---------------------------------
Alkalinity 	4.96	# in mmol/L
Ca    	3.818
Mg    	0.864
Na    	0.957
K     	0.072
Fe(2) 	0.052
Mn    	0.019
S(6)  	1.52
Cl    	1.805
N(5)  	1.1
#---------------------------------
END
