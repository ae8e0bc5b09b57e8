SOLUTION 1 # calcite_example_5
#name1	0	"example 5 (calcite saturation)"
#name2	0	"taken from German norm DIN 38404 (1995)"
#temp 	10
#---------------------------------
	units	mmol/L	#ON
	temp 	20
	pH   	8.9
#---------------------------------
C(4)   	0.329
Ca     	0.3
Mg     	0.15
Na     	0.3
K      	0.05
Cl     	0.3
N(5)   	0.2
S(6)   	0.2
#---------------------------------
END
