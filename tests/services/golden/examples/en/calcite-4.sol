SOLUTION 1 # calcite_example_4
#name1	0	"example 4 (calcite saturation)"
#name2	0	"taken from German norm DIN 38404 (1995)"
#temp 	12
#---------------------------------
	units	mmol/L	#ON
	temp 	17
	pH   	8.4
#---------------------------------
C(4)   	0.941
Ca     	0.57
Mg     	0.1
Na     	0.21
K      	0.02
Cl     	0.34
N(5)   	0.08
S(6)   	0.1
#---------------------------------
END
