SOLUTION 1 # nerix example_water
#name1	0	"Meereswasser"
#Alk	0.002	ON
#---------------------------------
	units	mg/L
	temp 	25
	pH   	7.5
	pE   	4
#---------------------------------
Alkalinity 	100.08	# in ppm (CaCO3)0.5
Ca    	400
Mg    	1262
Na    	10556
K     	380
S(6)  	2649
Cl    	18980
Sr    	13
Br    	50
B     	4
Si    	1
F     	1
#---------------------------------
END
